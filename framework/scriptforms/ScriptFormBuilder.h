#pragma once
// Fills a script form from a form definition file: the components of the file
// become widgets of the script user-interface classes (a component whose name
// and class the form already has is filled instead of made again), their
// properties are applied, and their events are collected as binding lines
// ("OnShow=FormShow", "Button1.OnClick=Button1Click",
// "cxButtonEdit1.Properties.OnButtonClick=…") instead of being resolved: the
// script form runner binds them through a script of its own.
#include "FormFile.h"
#include "ScriptUi.h"

#include <QStringList>

namespace ScriptFormBuilder {
// Reads the file (others may read it meanwhile, not write it) into the form.
// With `events` given it is cleared and filled with the binding lines. A read
// error is raised after what was read has been built and its events collected.
void LoadFormFromFile(const QString &AFileName, TScriptForm *Form, QStringList *Events);
void LoadFormFromStream(const QByteArray &Stream, TScriptForm *Form, QStringList *Events);
// Builds an already read tree into the form.
void Build(const TFormFileObject &root, TScriptForm *Form, QStringList *Events);
} // namespace ScriptFormBuilder
