#include "DialogMessageSink.h"

#include "ImageList.h"
#include "kvComp.h"

int DialogMessageSink::Show(const TaskMessage &message)
{
    const MessageSettings &s = settings();
    TKVTaskDialog dialog;
    dialog.Owner = message.parent;
    dialog.Inst = message.Inst;
    dialog.Remark = message.Remark;
    dialog.Content = message.Content;
    dialog.Buttons = message.Buttons.join(u'\n');
    dialog.Footer = message.Footer;
    dialog.AddExtraHeight = message.AddExtraHeight;
    // An index beyond its list gives no glyph.
    if (s.LargeImages) {
        const QPixmap glyph = s.LargeImages->Image(message.ImageIndex);
        if (!glyph.isNull())
            dialog.Glyph = glyph.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (s.SmallImages) {
        const QPixmap glyph = s.SmallImages->Image(message.FooterImageIndex);
        if (!glyph.isNull())
            dialog.FooterGlyph = glyph.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return dialog.Execute();
}


MessageSink *DialogMessageSink::makeDefault()
{
    static DialogMessageSink dialog;
    return MessageSink::setDefault(&dialog);
}
