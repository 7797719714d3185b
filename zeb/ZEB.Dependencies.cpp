/*
 * Keeps a list of the files the application relies on, each with a name, kind, importance and a
 * missing flag. The list owns its entries through unique_ptr, and each entry points back to its
 * list. AddItem uses that back-pointer to move an entry from another list, or to take ownership of
 * a free one, through TakeIntoCollection.
 */
#include "ZEB.Dependencies.h"

#include "ZEB.Collection.h"

#include <QFileInfo>

#include <algorithm>

void TzebDependency::SetFileName(const QString &AValue)
{
    FFileName = AValue;
    // Set first, so an empty name counts as missing without a file-system check.
    FMissing = true;
    if (!AValue.isEmpty())
        FMissing = !QFileInfo(AValue).isFile();
}

QString TzebDependency::FileTypeAsString() const
{
    switch (FFileType) {
    case TzebDependencyFileType::Unspecified:
        return QStringLiteral("Unspecified");
    case TzebDependencyFileType::CoreFile:
        return QStringLiteral("Core File");
    case TzebDependencyFileType::DataFile:
        return QStringLiteral("Data File");
    case TzebDependencyFileType::Log:
        return QStringLiteral("Log File");
    case TzebDependencyFileType::OverrideFile:
        return QStringLiteral("Override File");
    case TzebDependencyFileType::Other:
        return QStringLiteral("Other");
    }
    // Reached only for a value outside the enum.
    return QStringLiteral("Unspecified");
}

QString TzebDependency::ImportanceAsString() const
{
    switch (FImportance) {
    case TzebDependencyImportance::Unknown:
        return QStringLiteral("Unknown");
    case TzebDependencyImportance::Required:
        return QStringLiteral("Required");
    case TzebDependencyImportance::Optional:
        return QStringLiteral("Optional");
    }
    return QStringLiteral("Unknown");
}

void TzebDependency::Assign(const TzebDependency &ASource)
{
    // Goes through SetFileName, so Missing is checked again instead of copied.
    SetFileName(ASource.FFileName);
}

TzebDependencies::TzebDependencies(QObject *AOwner)
{
    Q_UNUSED(AOwner);
}

TzebDependency *TzebDependencies::GetItem(int AIndex) const
{
    // An index out of range gives nullptr rather than failing.
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    return FItems[static_cast<std::size_t>(AIndex)].get();
}

void TzebDependencies::SetItem(int AIndex, const TzebDependency &AValue)
{
    if (TzebDependency *item = GetItem(AIndex))
        item->Assign(AValue);
}

TzebDependency *TzebDependencies::Add()
{
    auto item = std::make_unique<TzebDependency>();
    // The back-pointer lets AddItem find the list that holds this entry.
    item->FCollection = this;
    FItems.push_back(std::move(item));
    return FItems.back().get();
}

TzebDependency *TzebDependencies::Add(const QString &AFileName, TzebDependencyFileType AFileType,
                                      TzebDependencyImportance AImportance, const QString &ADescription)
{
    TzebDependency *item = Add();
    item->SetFileName(AFileName);
    item->SetDescription(ADescription);
    item->SetFileType(AFileType);
    item->SetImportance(AImportance);
    return item;
}

TzebDependency *TzebDependencies::AddItem(TzebDependency *AItem, int AIndex)
{
    if (!AItem)
        return nullptr;
    // A free entry has no list, so TakeIntoCollection takes over the raw pointer; within the same
    // list the entry is removed first, and AIndex counts positions after that removal.
    auto *from = AItem->FCollection ? &AItem->FCollection->FItems : nullptr;
    if (!TakeIntoCollection(FItems, from, AItem, AIndex))
        return nullptr;
    // Set only after the move succeeds; on failure the entry keeps its old list.
    AItem->FCollection = this;
    return AItem;
}
