#pragma once
// A receipt, write-off or recount of one own product. The form makes its
// clientId when it opens and sends the same one with every attempt, so a
// submit repeated after a failure or a lost answer books the move once.

#include <QPointer>

#include <qcoro/qcorotask.h>

#include "core/data/stock.h"
#include "widgets/sheet_form.h"

class ExpiryField;
class FloatingField;
class IntField;
class PickChips;
class QLabel;

class MoveForm : public SheetForm {
    Q_OBJECT
public:
    // first: the receipt right after the product was created.
    MoveForm(const Product &product, const QString &type, bool first = false, QWidget *parent = nullptr);

    MoveDraft draft() const { return _draft; }
    QString clientId() const { return _draft.clientId; }

private:
    QCoro::Task<std::optional<QString>> save();
    void sync();

    MoveDraft _draft;
    IntField *_qty;
    FloatingField *_comment;
    PickChips *_presets = nullptr;
    ExpiryField *_expiry = nullptr;
    QLabel *_after = nullptr;
};

// Opens the form over page; after a move it reloads the products and the
// journal and, while page is shown, says "Сохранено". True after a move.
QCoro::Task<bool> showMoveForm(QWidget *page, Product product, QString type, bool first = false);
