#pragma once
// "Тарифы времени": the club's tariffs (price of an hour, PCs, packages),
// opened from the club's settings. Those the back end lets edit (canEdit)
// create, change and remove tariffs in the tariff form over the list.

#include <QAbstractButton>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include "core/data/tariffs.h"
#include "widgets/sheet_form.h"

class FloatingField;
class IntField;
class MoneyField;
class QGridLayout;
class QLabel;
class QVBoxLayout;
class WrapLayout;

class TariffsSheet : public SheetForm {
    Q_OBJECT
public:
    explicit TariffsSheet(QWidget *parent = nullptr);

private:
    QWidget *build(const TariffsState &state);
    void edit(const TariffsState &state, std::optional<Tariff> tariff);
};

// Opens the list over context and completes when it closes.
QCoro::Task<> showTariffs(QWidget *context);

// A PC's chip of the tariff form: bronze while chosen; a PC another tariff
// holds reads grey until it is chosen here.
class PcChip : public QAbstractButton {
    Q_OBJECT
public:
    PcChip(int pc, const QString &heldBy, QWidget *parent = nullptr);
    bool held() const { return !_heldBy.isEmpty(); }
    QColor labelColor() const;
    QSize sizeHint() const override { return {40, 32}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString _heldBy;
};

class TariffForm : public SheetForm {
    Q_OBJECT
public:
    TariffForm(const TariffsState &state, std::optional<Tariff> tariff, QWidget *parent = nullptr);

    TariffDraft draft() const;
    void addPackageRow(const TariffDraft::Row &row = {});
    void togglePc(int pc);

private:
    QCoro::Task<> remove();
    void syncCount();

    std::optional<Tariff> _tariff;
    QList<int> _pcs;
    FloatingField *_name;
    MoneyField *_price;
    QLabel *_count;
    QList<PcChip *> _chips;
    QVBoxLayout *_rows;
    struct RowFields {
        QWidget *row;
        FloatingField *name;
        IntField *hours;
        MoneyField *price;
    };
    QList<RowFields> _rowFields;
};
