#pragma once
// What the cash desk's adjustment forms share: the goods search, a
// labelled field whose example shows once it is focused, and the grey note
// at a form's foot.

#include <QString>

#include "widgets/form_fields.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/data/products.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class Stepper;

// "Поиск товара", with the search icon in front when asked.
QLineEdit *goodsSearch(const QString &key, bool icon);

// A floating-label field whose example text shows only while it is focused:
// unfocused and empty, the label itself sits where the example would.
class HintField : public FloatingField {
    Q_OBJECT
public:
    HintField(const QString &label, const QString &hint, const QString &key, QWidget *parent = nullptr);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QString _hint;
};

// One product of a picking list: its text (bronze once picked) and a stepper
// of its count in picked. Named key + "Row_<id>", its buttons key + "Minus_"
// and key + "Plus_"; stepped runs after each step.
class PickedRow : public QWidget {
    Q_OBJECT
public:
    PickedRow(const Product &product, const QString &text, PickedGoods *picked, const QString &key,
              std::function<void()> stepped = {}, QWidget *parent = nullptr);

private:
    void paint(bool on);

    QLabel *_name;
    Stepper *_step;
};

// A frameless vertical scroll over a column of rows (PickedRows), with a gap
// for the scroll bar at its right; both see through to the sheet.
struct ScrollRows {
    QScrollArea *scroll;
    QWidget *rows;
    QVBoxLayout *column;
};
ScrollRows scrollRows();

// The goods a form offers, read afresh; a failed read is a toast on the page
// and nothing, as is a page gone or hidden by the time the list arrives.
QCoro::Task<std::optional<QList<Product>>> productsForForm(QWidget *page);
