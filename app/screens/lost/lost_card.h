#pragma once
// One found item of the book: its photo (or a dark square), what it is and
// its status word, when and where it was found, whose it may be, and how it
// left: given back or disposed of. A stored item offers both ways out.

#include <functional>

#include "core/club_time.h"
#include "core/data/lost.h"
#include "widgets/tl_card.h"

class LostCard : public TlCard {
    Q_OBJECT
public:
    using Action = std::function<void(const LostItem &)>;
    LostCard(const LostItem &item, Action give, Action dispose, QWidget *parent = nullptr);

    // The grey lines under the title, in order (tests read them).
    static QStringList lines(const LostItem &item, const QDateTime &now = clockNow());
    static constexpr int photoSide = 72;
};

// The square that stands for a missing photo.
class LostNoPhoto : public QWidget {
    Q_OBJECT
public:
    explicit LostNoPhoto(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *) override;
};
