#pragma once

// Small helpers that create the named controls of the windows.

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>
#include <QWidget>

#include "TSR.ElidedLabel.h"

class TTSRFormBuilder
{
public:
    TTSRFormBuilder() = delete;

    template <typename T>
    static T *Make(QWidget *AParent, const QString &AName)
    {
        auto *control = new T(AParent);
        control->setObjectName(AName);
        return control;
    }

    static QLabel *Label(QWidget *AParent, const QString &AName, const QString &AText = QString())
    {
        auto *label = Make<QLabel>(AParent, AName);
        label->setText(AText);
        label->setTextFormat(Qt::PlainText);
        return label;
    }

    // A caption that only labels the control beside it; it has no name of its own.
    static QLabel *Caption(QWidget *AParent, const QString &AText)
    {
        auto *label = new QLabel(AText, AParent);
        label->setTextFormat(Qt::PlainText);
        return label;
    }

    static QLabel *Header(QWidget *AParent, const QString &AText, int APointSize = 14)
    {
        QLabel *label = Caption(AParent, AText);
        QFont font = label->font();
        font.setPointSize(APointSize);
        font.setBold(true);
        label->setFont(font);
        return label;
    }

    static QComboBox *Combo(QWidget *AParent, const QString &AName, const QStringList &AItems, int AIndex)
    {
        auto *combo = Make<QComboBox>(AParent, AName);
        combo->addItems(AItems);
        combo->setCurrentIndex(AIndex);
        return combo;
    }

    static QCheckBox *Check(QWidget *AParent, const QString &AName, const QString &AText, bool AChecked)
    {
        auto *check = Make<QCheckBox>(AParent, AName);
        check->setText(AText);
        check->setChecked(AChecked);
        return check;
    }

    static QPushButton *Button(QWidget *AParent, const QString &AName, const QString &AText, int ATag)
    {
        auto *button = Make<QPushButton>(AParent, AName);
        button->setText(AText);
        button->setProperty("tag", ATag);
        return button;
    }

    // A caption with its value below it, in column |AColumn| of a two-row grid.
    static QLabel *Fact(QWidget *AParent, QGridLayout *AGrid, int AColumn, const QString &ACaption,
                        const QString &AName)
    {
        AGrid->addWidget(Caption(AParent, ACaption), 0, AColumn);
        // A long value (a lens name) is cut at a small window, whole in its tool tip.
        QLabel *value = Make<TElidedLabel>(AParent, AName);
        value->setText(QStringLiteral("N/A"));
        QFont font = value->font();
        font.setBold(true);
        value->setFont(font);
        AGrid->addWidget(value, 1, AColumn);
        return value;
    }

    // A dialog with a fixed border and a close box only, of the designed
    // client size or larger where the theme's fonts need more room.
    static void FixedSizeDialog(QDialog *ADialog, int AWidth, int AHeight)
    {
        ADialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                Qt::MSWindowsFixedSizeDialogHint);
        ADialog->setFixedSize(ADialog->sizeHint().expandedTo(QSize(AWidth, AHeight)));
    }

    // A page added to |ATabs| under its caption.
    static QWidget *Page(QTabWidget *ATabs, const QString &AName, const QString &ACaption)
    {
        auto *page = new QWidget;
        page->setObjectName(AName);
        ATabs->addTab(page, ACaption);
        return page;
    }
};
