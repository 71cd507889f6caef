#pragma once
// "Ждут решения (n)": one row per pending cash event with its decisions.
// Taking no room while nothing waits.

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "core/data/orvobank.h"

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
    QVBoxLayout *_rows;
    QHash<QString, QPointer<QWidget>> _shown; // by the item's key and its n-th time
};
