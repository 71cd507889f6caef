#pragma once
// A spoiled product written off: which product, how many, why, and an
// optional photo or file. No money moves; the shift's journal keeps it.
//
// One clientId per opened form: a retry after a failure sends the same one,
// so a write whose answer was lost cannot land twice.

#include <QAbstractButton>
#include <QList>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/data/products.h"
#include "widgets/sheet_form.h"

class DocField;
class PickChips;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class Stepper;

class DefectSheet : public SheetForm {
    Q_OBJECT
public:
    static constexpr int kMaxRows = 40;
    static constexpr int kMaxListHeight = 220;

    DefectSheet(QList<Product> products, QWidget *context, QWidget *parent = nullptr);

    // The reasons in order: each is the chip, its label and the request's `why`.
    static const QStringList &reasons();
    // The products a search shows, in the list's order.
    static QList<Product> shown(const QList<Product> &products, const QString &search);
    // The right end of the count row: "—", "потеря …" or "себестоимость не задана".
    static QString lossText(const std::optional<Product> &chosen, int count);

    QString clientId() const { return _clientId; }
    std::optional<qint64> chosen() const { return _chosen; }
    int count() const;
    QString reason() const { return _reason; }
    QScrollArea *list() const { return _list; }

private:
    QCoro::Task<std::optional<Refusal>> save();
    std::optional<Product> product(std::optional<qint64> id) const;
    void setSearch(const QString &text);
    void choose(qint64 id);
    void fillList();
    void showLoss();

    QList<Product> _products;
    QPointer<QWidget> _context;
    QString _clientId;
    std::optional<qint64> _chosen;
    QString _search;
    QString _reason;
    QLineEdit *_searchField;
    QScrollArea *_list;
    QWidget *_rows;
    QVBoxLayout *_rowsLayout;
    Stepper *_count;
    QLabel *_loss;
    PickChips *_reasons;
    QLineEdit *_note;
    DocField *_doc;
};

// Loads the products, then opens the form over context's page; opens
// nothing when the page is gone by then, and shows a failed load as a toast.
QCoro::Task<> showDefect(QWidget *context);
