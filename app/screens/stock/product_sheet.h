#pragma once
// A product of the warehouse: its figures, the stock moves the user may make
// and, with the rights, the form that edits it. Langame keeps the name, the
// stock and a set price of its products, so those stay locked here. The
// sheet closes with true after a save, with a move type after a move button,
// or with nothing.
//
// The new-product form creates an own product and closes with its id.

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/data/stock.h"
#include "widgets/sheet_form.h"

class Btn;
class ExpiryField;
class FloatingField;
class IntField;
class QCheckBox;
class QLabel;

class ProductSheet : public SheetForm {
    Q_OBJECT
public:
    ProductSheet(const Product &product, const ProductRights &rights, QWidget *parent = nullptr);

    const ProductEdit &edit() const { return _edit; }

private:
    QCoro::Task<std::optional<Refusal>> save();
    QCoro::Task<> pickPhoto();
    void close(const QVariant &value);
    void syncPhoto();

    Product _product;
    ProductRights _rights;
    ProductEdit _edit;

    QWidget *_thumbSlot = nullptr;
    Btn *_photoButton = nullptr;
    Btn *_photoRemove = nullptr;
};

class NewProductForm : public SheetForm {
    Q_OBJECT
public:
    explicit NewProductForm(QWidget *parent = nullptr);
    const NewProductDraft &draft() const { return _draft; }
    std::optional<qint64> createdId() const { return _id; }

private:
    QCoro::Task<std::optional<QString>> create();

    NewProductDraft _draft;
    std::optional<qint64> _id;
};
