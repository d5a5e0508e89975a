#pragma once
// The signed-in user, its module rights and the document-operation hooks.
// Rights bit 0 (value 1) allows opening a module; 15 is every right. A module
// that the list does not name is fully allowed, so an empty list allows all.
#include <QString>

#include <cstdint>
#include <vector>

struct TUserRight {
    int32_t ModulID = 0;
    int32_t Rights = 0;
};

class TUserRightList {
public:
    static constexpr int32_t AllRights = 15;
    static constexpr int32_t OpenRight = 1;

    void Add(int32_t modulID, int32_t rights) { FItems.push_back({modulID, rights}); }
    // 15 for module -1 and for a module not listed; else the last entry added for it.
    int32_t ModulRight(int32_t modulID) const;
    // Whether bit 0 of the module's rights is set.
    bool CanOpen(int32_t modulID) const { return (ModulRight(modulID) & OpenRight) != 0; }
    void Reset() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    const TUserRight &Item(int index) const { return FItems.at(static_cast<size_t>(index)); }

private:
    std::vector<TUserRight> FItems;
};

class TActiveUser {
public:
    QString UserName;
    QString CariFiltre;            // the user's customer filter
    bool GeriyeDonukIslem = true;  // may work on past dates
    TUserRightList &RightList() { return FRightList; }
    const TUserRightList &RightList() const { return FRightList; }
    int32_t ModulRight(int32_t modulID) const { return FRightList.ModulRight(modulID); }

private:
    TUserRightList FRightList;
};

// Hooks that an application may attach to document operations; the base
// answers false to each (nothing handled).
class TIslemler {
public:
    virtual ~TIslemler() = default;
    virtual bool YeniIslem(int islemNo);
    virtual bool IslemDuzelt(int islemNo, int ID, int carihesapKartNo);
    virtual bool IslemSil(int islemNo, int ID);
};
