#pragma once
// A list of same-sized pictures addressed by index, like the image lists the
// windows hand to their buttons and dialogs (tbSmall, tbLarge, ...).
#include <QList>
#include <QPixmap>
#include <QSize>

class TImageList {
public:
    TImageList() = default;
    explicit TImageList(QSize size) : FSize(size) {}

    QSize Size() const { return FSize; }
    // A list whose size changes is emptied; the same size keeps its images.
    void SetSize(QSize size)
    {
        if (size != FSize) {
            FSize = size;
            FImages.clear();
        }
    }
    // Appends the picture scaled to the list's size; returns its index.
    int Add(const QPixmap &picture)
    {
        FImages.append(FSize.isValid() && picture.size() != FSize
                           ? picture.scaled(FSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           : picture);
        return static_cast<int>(FImages.size()) - 1;
    }
    void Clear() { FImages.clear(); }
    int Count() const { return static_cast<int>(FImages.size()); }
    // The picture at index; an empty picture for an index outside the list.
    QPixmap Image(int index) const
    {
        return index >= 0 && index < FImages.size() ? FImages[index] : QPixmap();
    }

private:
    QSize FSize;
    QList<QPixmap> FImages;
};
