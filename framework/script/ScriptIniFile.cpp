#include "ScriptIniFile.h"

#include "FileResolver.h"
#include "ScriptEngine.h"
#include "ScriptRtl.h"

#include <QDir>

namespace {
TIniFile &ini(TScriptObject *o) { return scriptInstance<TScriptIniFile>(o)->Ini; }
QString s(const TScriptValueList &p, int i) { return p.at(i).toString(); }
} // namespace

void scriptInstallIniFile(TScriptEngine &e)
{
    auto cls = e.AddClass(QStringLiteral("TIniFile"), QStringLiteral("TObject"));
    using P = TScriptValueList;
    using O = TScriptObject;
    using C = TScriptClass;
    using N = QString;
    // A file object is of the class of the engine that made it, which a host
    // may give members of its own; held weakly, or the class would keep
    // itself alive through its own constructor.
    const std::weak_ptr<TScriptClass> own = cls;
    cls->addConstructor(QStringLiteral("constructor Create(FileName: String)"), [own](O *, C *, const N &, P &p) {
        QString name = QDir::fromNativeSeparators(s(p, 0));
        // a bare name means the program folder here, found without regard to case
        if (QDir::isRelativePath(name))
            name = FileResolver::inProgramFolder(name);
        return TScriptObjects::addValue(std::make_shared<TScriptIniFile>(name), own.lock());
    });
    cls->addMethod(QStringLiteral("function ReadString(Section, Ident, Default: String): String"),
                   [](O *o, C *, const N &, P &p) { return TScriptValue(ini(o).ReadString(s(p, 0), s(p, 1), s(p, 2))); });
    cls->addMethod(QStringLiteral("function ReadInteger(Section, Ident: String; Default: Integer): Integer"),
                   [](O *o, C *, const N &, P &p) {
                       return TScriptValue(qint64(ini(o).ReadInteger(s(p, 0), s(p, 1), static_cast<int>(p.at(2).toInt()))));
                   });
    cls->addMethod(QStringLiteral("function ReadBool(Section, Ident: String; Default: Boolean): Boolean"),
                   [](O *o, C *, const N &, P &p) { return TScriptValue(ini(o).ReadBool(s(p, 0), s(p, 1), p.at(2).toBool())); });
    cls->addMethod(QStringLiteral("function ReadFloat(Section, Ident: String; Default: Double): Double"),
                   [](O *o, C *, const N &, P &p) {
                       double v = 0;
                       if (scriptTryStrToFloat(ini(o).ReadString(s(p, 0), s(p, 1), QString()), v))
                           return TScriptValue(v);
                       return TScriptValue(p.at(2).toFloat());
                   });
    cls->addMethod(QStringLiteral("procedure WriteString(Section, Ident, Value: String)"), [](O *o, C *, const N &, P &p) {
        ini(o).WriteString(s(p, 0), s(p, 1), s(p, 2));
        return TScriptValue();
    });
    cls->addMethod(QStringLiteral("procedure WriteInteger(Section, Ident: String; Value: Integer)"),
                   [](O *o, C *, const N &, P &p) {
                       ini(o).WriteInteger(s(p, 0), s(p, 1), static_cast<int>(p.at(2).toInt()));
                       return TScriptValue();
                   });
    cls->addMethod(QStringLiteral("procedure WriteBool(Section, Ident: String; Value: Boolean)"),
                   [](O *o, C *, const N &, P &p) {
                       ini(o).WriteBool(s(p, 0), s(p, 1), p.at(2).toBool());
                       return TScriptValue();
                   });
    cls->addMethod(QStringLiteral("procedure WriteFloat(Section, Ident: String; Value: Double)"),
                   [](O *o, C *, const N &, P &p) {
                       ini(o).WriteString(s(p, 0), s(p, 1), scriptFloatToStr(p.at(2).toFloat()));
                       return TScriptValue();
                   });
    cls->addMethod(QStringLiteral("function SectionExists(Section: String): Boolean"),
                   [](O *o, C *, const N &, P &p) { return TScriptValue(ini(o).SectionExists(s(p, 0))); });
    cls->addMethod(QStringLiteral("function ValueExists(Section, Ident: String): Boolean"),
                   [](O *o, C *, const N &, P &p) { return TScriptValue(ini(o).ValueExists(s(p, 0), s(p, 1))); });
    cls->addProperty(QStringLiteral("FileName"), QStringLiteral("String"),
                     [](O *o, C *, const N &, const P &) { return TScriptValue(ini(o).FileName()); });
}
