#pragma once

// The multi-line text field of every window.

#include <QPlainTextEdit>

class QMimeData;

// A multi-line plain text field whose paste and drop take nothing from a
// source that holds no data. Qt 6.4 reads the first format of whatever a paste
// hands it without looking whether there is one, and the X clipboard hands an
// empty source when nothing owns the selection (a middle-click right after
// logging in) or the clipboard (Ctrl+V): the program would crash.
class TTSRMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TTSRMemo(QWidget *AParent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData *ASource) const override;
    void insertFromMimeData(const QMimeData *ASource) override;
};
