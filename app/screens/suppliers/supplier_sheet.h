#pragma once
// The supplier form: the name, the contact phone, the transfer number and
// its payee, and a checklist of the bar's products (those in use and those
// already chosen) with a search. Saving sends all five keys, the phones as
// typed; an existing supplier can be removed from here after a question.
// The form closes with success after a save or a removal; the page re-reads
// the directory and tells the outcome.

#include <QList>
#include <QPointer>

#include <optional>

#include "core/data/suppliers.h"
#include "widgets/sheet_form.h"

class Btn;
class FloatingField;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

class SupplierSheet : public SheetForm {
    Q_OBJECT
public:
    // The checklist is at most this tall and scrolls.
    static constexpr int checklistHeight = 260;

    SupplierSheet(const std::optional<Supplier> &supplier, const QList<Product> &products, QWidget *parent = nullptr);

    bool isNew() const { return !_draft.id; }
    // The chosen ids, in the order they were ticked.
    QList<qint64> chosen() const { return _draft.productIds; }
    // The ids of the checklist's rows, top to bottom.
    QList<qint64> shownIds() const { return _rowIds; }
    void setSearch(const QString &text);
    // Asks «Удалить «<name>»?» and removes the supplier on yes.
    QCoro::Task<> askRemove();

private:
    QCoro::Task<std::optional<Refusal>> save();
    QCoro::Task<std::optional<Refusal>> remove();
    void tick(qint64 id, bool on);
    void rebuildChecklist();
    void syncCount();

    Sup::Draft _draft;
    QList<Product> _products;
    QString _search;
    bool _removing = false;
    QList<qint64> _rowIds;

    FloatingField *_name;
    FloatingField *_phone;
    FloatingField *_payPhone;
    FloatingField *_payName;
    QLabel *_count;
    QLineEdit *_searchField;
    QScrollArea *_checkScroll;
    QWidget *_checkList;
    QVBoxLayout *_checkColumn;
    QLabel *_none;
    Btn *_remove = nullptr;
};
