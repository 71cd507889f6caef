#pragma once
// A form's document (a PDF or a photo): one row with a button that picks it
// (a paper clip and the label, or a tick and the name in green once picked) and, with
// a document, a button that removes it.

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/server_files.h"

class FieldButton;
class QToolButton;

class DocField : public QWidget {
    Q_OBJECT
public:
    // The label is also the title of the choice sheet; fieldKey names the button.
    DocField(QString label, QString fieldKey, QWidget *parent = nullptr);

    std::optional<PickedDoc> doc() const { return _doc; }
    void setDoc(std::optional<PickedDoc> doc);
    FieldButton *button() const { return _button; }

Q_SIGNALS:
    // A document was picked or removed.
    void changed();

private:
    QCoro::Task<> pick();

    QString _label;
    std::optional<PickedDoc> _doc;
    FieldButton *_button;
    QToolButton *_remove;
    bool _busy = false;
};
