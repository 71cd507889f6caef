#pragma once
// "Ждут решения (n)": one row per pending cash event with its decisions.
// Taking no room while nothing waits.

#include <QWidget>

#include <functional>

#include "core/data/orvobank.h"
#include "widgets/kept_rows.h"

class InfoCard;
class QVBoxLayout;

class ObPendingCard : public QWidget {
    Q_OBJECT
public:
    using Decide = std::function<void(const QString &key, const QString &to)>;
    explicit ObPendingCard(Decide decide, QWidget *parent = nullptr);
    void setData(const ObState &state);
    // The decision buttons of a kind: label and target, in order.
    static QList<QPair<QString, QString>> choices(const ObPending &item);

private:
    Decide _decide;
    InfoCard *_card;
    QVBoxLayout *_column;
    KeptRows<ObPending> _rows; // by the item's key and kind
};
