#pragma once

// The files the application relies on, kept for display: kind, importance,
// and whether the file existed when its name was set.

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

enum class TzebDependencyFileType { Unspecified, CoreFile, DataFile, Log, OverrideFile, Other };

enum class TzebDependencyImportance { Unknown, Required, Optional };

class TzebDependencies;

class TzebDependency
{
public:
    TzebDependency() = default;
    TzebDependency(const TzebDependency &) = delete;
    TzebDependency &operator=(const TzebDependency &) = delete;

    QString Description() const { return FDescription; }
    void SetDescription(const QString &AValue) { FDescription = AValue; }
    QString FileName() const { return FFileName; }
    // Also sets Missing: true unless a regular file of that name exists now.
    void SetFileName(const QString &AValue);
    TzebDependencyFileType FileType() const { return FFileType; }
    void SetFileType(TzebDependencyFileType AValue) { FFileType = AValue; }
    TzebDependencyImportance Importance() const { return FImportance; }
    void SetImportance(TzebDependencyImportance AValue) { FImportance = AValue; }
    bool Missing() const { return FMissing; }
    void SetMissing(bool AValue) { FMissing = AValue; }

    QString FileTypeAsString() const;
    QString ImportanceAsString() const;

    // Copies the file name only (Missing follows it).
    void Assign(const TzebDependency &ASource);

    TzebDependencies *Collection() const { return FCollection; }

private:
    friend class TzebDependencies;
    QString FDescription;
    QString FFileName;
    TzebDependencyFileType FFileType = TzebDependencyFileType::Unspecified;
    TzebDependencyImportance FImportance = TzebDependencyImportance::Unknown;
    bool FMissing = true;
    TzebDependencies *FCollection = nullptr;
};

class TzebDependencies
{
public:
    explicit TzebDependencies(QObject *AOwner = nullptr);
    TzebDependencies(const TzebDependencies &) = delete;
    TzebDependencies &operator=(const TzebDependencies &) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    TzebDependency *GetItem(int AIndex) const;
    void SetItem(int AIndex, const TzebDependency &AValue);

    TzebDependency *Add();
    TzebDependency *Add(const QString &AFileName, TzebDependencyFileType AFileType,
                        TzebDependencyImportance AImportance, const QString &ADescription);
    // Takes over an entry (a free one created with new, or one of another
    // list) at AIndex, or last when AIndex is negative.
    TzebDependency *AddItem(TzebDependency *AItem, int AIndex);

private:
    std::vector<std::unique_ptr<TzebDependency>> FItems;
};
