#pragma once
// "Загрузить квитанцию": the cashier records a supplier's invoice for the
// director — the supplier (picked or typed), the goods that came and how
// many, the sum, the invoice itself and up to four photos of the goods. One
// clientId per opening, kept across failed submits.

#include <QHash>
#include <QPointer>

#include <functional>

#include "core/data/invoices.h"
#include "widgets/sheet_form.h"

class DocField;
class FloatingField;
class IntField;
class MoneyField;
class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;
class Btn;

class InvoiceUploadForm : public SheetForm {
    Q_OBJECT
public:
    // done runs after a successful upload (the page selects its waiting tab).
    InvoiceUploadForm(const Invoices &payload, QWidget *context, std::function<void()> done, QWidget *parent = nullptr);
    const Inv::Upload &draft() const { return _draft; }

private:
    void pickSupplier(int index);
    void rebuildSupplier();
    void rebuildGoods();
    void rebuildPhotos();
    void tick(qint64 id, bool on);
    void step(qint64 id, int by);
    // Reads a quantity field into the draft when it holds a count in 1..10000.
    void settle(qint64 id);
    QCoro::Task<> addPhoto();
    QCoro::Task<std::optional<Refusal>> save();
    std::optional<InvoiceSupplier> picked() const;

    Invoices _payload;
    QPointer<QWidget> _context;
    std::function<void()> _done;
    Inv::Upload _draft;

    QComboBox *_supplier = nullptr;
    FloatingField *_name;
    FloatingField *_phone;
    QLabel *_supPhone;
    QWidget *_goods;
    QVBoxLayout *_goodsColumn;
    QHash<qint64, QPointer<IntField>> _qtyFields;
    MoneyField *_amount;
    DocField *_file;
    Btn *_photoBtn;
    Btn *_photoClear;
    FloatingField *_note;
    bool _photoBusy = false;
};

// Opens the upload form over the page.
void openInvoiceUpload(QWidget *context, const Invoices &payload, std::function<void()> done);
