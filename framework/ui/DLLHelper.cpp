#include "DLLHelper.h"

#include "FileResolver.h"
#include "ImageList.h"
#include "KvError.h"

#include <QAtomicInt>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QResource>

TDLLHelper::~TDLLHelper()
{
    UnLoadDLL();
}

QString TDLLHelper::BundlePath(const QString &dllName)
{
    if (dllName.isEmpty())
        return QString();
    QFileInfo info(dllName);
    QString file = info.fileName();
    if (info.suffix().compare(QLatin1String("dll"), Qt::CaseInsensitive) == 0)
        file = info.completeBaseName() + QStringLiteral(".rcc");
    QString folder = info.path();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return FileResolver::resolve(folder, file);
}

bool TDLLHelper::BundleExists() const
{
    const QString path = BundlePath(FDLLName);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool TDLLHelper::LoadDLL()
{
    if (FDLLLoaded)
        return true;
    if (!BundleExists())
        return false;
    static QAtomicInt counter;
    const QString file = BundlePath(FDLLName);
    const QString root = QStringLiteral("/kvbundle%1").arg(counter.fetchAndAddRelaxed(1));
    if (!QResource::registerResource(file, root))
        return false;
    FRoot = root;
    FLoadedFile = file;
    FDLLLoaded = true;
    return true;
}

void TDLLHelper::UnLoadDLL()
{
    if (FDLLLoaded)
        QResource::unregisterResource(FLoadedFile, FRoot);
    FDLLLoaded = false;
    FRoot.clear();
    FLoadedFile.clear();
}

QString TDLLHelper::resourcePath(const QString &relative) const
{
    return u':' + FRoot + u'/' + relative;
}

void TDLLHelper::LoadImageListFromIcon(TImageList &ImgList, const QString &resName)
{
    if (!LoadDLL())
        return;
    ImgList.Clear();
    for (int i = 0;; ++i) {
        const QString base = resourcePath(QStringLiteral("icons/%1%2").arg(resName.toUpper()).arg(i));
        QPixmap picture;
        for (const char *ext : {".png", ".ico"}) {
            if (QFile::exists(base + QLatin1String(ext))) {
                picture.load(base + QLatin1String(ext));
                break;
            }
        }
        if (picture.isNull())
            return;
        ImgList.Add(picture);
    }
}

QString TDLLHelper::LoadSkinStyleSheet(const QString &skinName)
{
    if (!LoadDLL())
        throw KvIOError(QStringLiteral("Kaynak dosyası bulunamadı: %1").arg(BundlePath(FDLLName)));
    QFile f(resourcePath(QStringLiteral("skins/%1.qss").arg(skinName.toUpper())));
    if (!f.open(QIODevice::ReadOnly))
        throw KvIOError(QStringLiteral("Kaynak bulunamadı: %1 (DXSKINS)").arg(skinName.toUpper()));
    return QString::fromUtf8(f.readAll());
}
