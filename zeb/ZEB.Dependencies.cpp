#include "ZEB.Dependencies.h"

#include <QFileInfo>

#include <algorithm>

void TzebDependency::SetFileName(const QString &AValue)
{
    FFileName = AValue;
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
    SetFileName(ASource.FFileName);
}

TzebDependencies::TzebDependencies(QObject *AOwner)
{
    Q_UNUSED(AOwner);
}

TzebDependency *TzebDependencies::GetItem(int AIndex) const
{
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
    std::unique_ptr<TzebDependency> owned;
    if (TzebDependencies *from = AItem->FCollection) {
        auto it = std::find_if(from->FItems.begin(), from->FItems.end(),
                               [AItem](const std::unique_ptr<TzebDependency> &p) { return p.get() == AItem; });
        if (it == from->FItems.end())
            return nullptr;
        owned = std::move(*it);
        from->FItems.erase(it);
    } else {
        owned.reset(AItem);
    }
    owned->FCollection = this;
    if (AIndex < 0 || AIndex > Count())
        AIndex = Count();
    FItems.insert(FItems.begin() + AIndex, std::move(owned));
    return AItem;
}
