#pragma once
// The cashier's invoice notices, placed on the cash dashboard (with a way to
// the invoices page) and under the closed-shift card (without): goods of
// paid or postponed invoices still to be entered in Langame, and the
// director's decisions on the viewer's own uploads until acknowledged.
// Nothing at all while the invoices load or failed, without the right to
// open a shift, or with no notice.

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/data/invoices.h"
#include "widgets/tl_card.h"

class NoticeCard;
class QLabel;
class QVBoxLayout;

class InvoiceNotices : public QWidget {
    Q_OBJECT
public:
    explicit InvoiceNotices(std::function<void()> onChanged = {}, QWidget *parent = nullptr);
    // «Понятно»: a failure is reported, never shown, and the notice stays.
    QCoro::Task<> acknowledge(QString id);

private:
    // A shown notice, kept by its key while it lasts: a re-read updates its
    // texts in place, so a press on it survives the next poll.
    struct Shown {
        QPointer<NoticeCard> card;
        QLabel *title = nullptr;
        QLabel *detail = nullptr;
        QWidget *buttons = nullptr;
        std::optional<qint64> file; // the director's check the buttons open
    };
    void sync();
    Shown make(const Inv::Notice &notice, const QString &key);
    void fill(Shown &shown, const Inv::Notice &notice);

    std::function<void()> _onChanged;
    QWidget *_column;
    QVBoxLayout *_cards;
    QHash<QString, Shown> _shown;
    QSet<QString> _posting;
};

// One notice: a bar of its colour along the left edge.
class NoticeCard : public TlCard {
    Q_OBJECT
public:
    NoticeCard(const QColor &bar, QWidget *parent = nullptr);
    void setBar(const QColor &bar);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor _bar;
};
