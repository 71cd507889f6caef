#pragma once
// The wages of the shift's team inside the close form: per wage role the
// person (picked when the team left the role open), the rate prefilled with
// their last one, the share of the shift income, and the advance they paid
// back; then the bar shortage that the cashier's wage loses.
//
// What is typed lives in the form's WageEntries, one rate and one advance per
// person: a person in two roles edits the same two texts from both rows.

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include "core/data/wages.h"

class MoneyField;
class QComboBox;
class QLabel;
class QVBoxLayout;

class WageBlock : public QWidget {
    Q_OBJECT
public:
    WageBlock(WageEntries &entries, QWidget *parent = nullptr);

    // A new close info: the rows are rebuilt only when what they show changed.
    void setInfo(const CloseInfo &info);
    // The roles listed (someone to pay or to pick), in table order.
    QStringList listed() const;

    // What the bar's shortage takes off a role's wage: all of it off the
    // cashier's ("вычтется из зарплаты кассира"), nothing off the others.
    static qint64 shortageOf(const CloseInfo &info, const QString &role);
    // A role's wage as its row shows it and the back end books it: rate and
    // share, less the advance paid back and the shortage; none without a rate.
    static std::optional<qint64> shownSum(const CloseInfo &info, WageEntries &entries, const QString &role);

Q_SIGNALS:
    // A rate, an advance or a person changed.
    void edited();

private:
    struct Row {
        QPointer<QComboBox> who;
        QPointer<MoneyField> rate;
        QPointer<QLabel> bonus, advance, shortage, sum;
    };
    struct AdvanceBox {
        QPointer<MoneyField> field;
        QPointer<QLabel> left, note;
    };
    void rebuild();
    void refresh();
    void typed(qint64 id, bool rate, const QString &text);
    QWidget *row(const WageRole &role);
    QWidget *advanceBox(const WageRole &role, qint64 id);

    WageEntries &_entries;
    CloseInfo _info;
    bool _hasInfo = false;
    QVBoxLayout *_column;
    QWidget *_card = nullptr;
    QMap<QString, Row> _rows;
    QMap<QString, AdvanceBox> _boxes;
};
