#pragma once
// The resource bundle of the program: icons by group and number ("TBLARGE0",
// "TBLARGE1", ...) and one style sheet per skin, named by the skin in capitals.
// It is a data-only Qt resource file (rcc), never a loaded library: the name
// the program gives ("Korvane.DLL") is read as the bundle "Korvane.rcc" in the
// same folder, found without regard to case.
#include <QString>

class TImageList;

class TDLLHelper {
public:
    TDLLHelper() = default;
    explicit TDLLHelper(const QString &dllName) : FDLLName(dllName) {}
    ~TDLLHelper(); // unloads
    TDLLHelper(const TDLLHelper &) = delete;
    TDLLHelper &operator=(const TDLLHelper &) = delete;

    QString DLLName() const { return FDLLName; }
    void SetDLLName(const QString &value) { FDLLName = value; }
    bool Loaded() const { return FDLLLoaded; }

    // The bundle file for a library name: ".dll" becomes ".rcc"; the folder's
    // file is found without regard to case.
    static QString BundlePath(const QString &dllName);
    bool BundleExists() const;

    // Registers the bundle when it exists and is not loaded yet; true when loaded.
    bool LoadDLL();
    void UnLoadDLL();
    // Clears the list and appends the icons resName0, resName1, ... up to the
    // first number without an icon. A missing bundle leaves the list as it is.
    void LoadImageListFromIcon(TImageList &ImgList, const QString &resName);
    // The style sheet of a skin. Throws KvIOError when the bundle has none.
    QString LoadSkinStyleSheet(const QString &skinName);

private:
    QString resourcePath(const QString &relative) const;

    QString FDLLName;
    QString FRoot;     // where the bundle is mapped while loaded
    QString FLoadedFile;
    bool FDLLLoaded = false;
};
