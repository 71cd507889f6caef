#include "screens/orvobank/ob_feed.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/data/pay_method.h"
#include "core/formats.h"
#include "screens/orvobank/ob_parts.h"
#include "widgets/async_view.h"
#include "widgets/cards.h"
#include "widgets/clear_layout.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

namespace {

QString walletText(const ObFeedItem &item)
{
    // A payment says how it was paid, as the shift's journal does: a
    // terminal's money lands on Kaspi, yet it was no Kaspi payment.
    if (!item.method.isEmpty()) {
        const QString icon = item.method == PayMethod::cash   ? QStringLiteral("💵")
                             : item.method == PayMethod::bank ? QStringLiteral("🏦")
                                                              : QStringLiteral("💳");
        return icon + QLatin1Char(' ') + payMethodLabel(item.method);
    }
    const QString &wallet = item.wallet;
    if (wallet == ObWallet::cash)
        return QStringLiteral("💵 Наличные");
    if (wallet == ObWallet::kaspi)
        return QStringLiteral("🏦 Kaspi");
    if (wallet == ObWallet::freedom)
        return QStringLiteral("💳 Freedom");
    return wallet;
}

// One payment or move: time, what, the wallet, the signed amount. The feed
// has no ids, its newest on top; rows stay by place and take new texts.
class FeedRow : public QWidget {
public:
    FeedRow()
    {
        setObjectName(QStringLiteral("obFeedRow"));
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(Tl::Gap::line);
        _time = textLabel(QString(), Tl::Text::mutedCaption);
        _time->setFixedWidth(kObTimeWidth);
        line->addWidget(_time, 0, Qt::AlignTop);
        auto *middle = new QVBoxLayout;
        middle->setSpacing(Tl::Gap::hair);
        _what = textLabel(QString(), Tl::Text::label, {.wrap = true});
        middle->addWidget(_what);
        _wallet = textLabel(QString(), Tl::Text::mutedCaption);
        _wallet->setObjectName(QStringLiteral("obFeedWallet"));
        middle->addWidget(_wallet);
        line->addLayout(middle, 1);
        _sum = new QLabel;
        _sum->setObjectName(QStringLiteral("obFeedAmount"));
        line->addWidget(_sum, 0, Qt::AlignTop);
    }
    void setData(const ObFeedItem &i)
    {
        _time->setText(hhmm(i.at));
        _what->setText(i.what);
        _wallet->setText(walletText(i));
        const bool in = i.amount > 0;
        setTextStyle(_sum, Tl::Text::bodyBold.withColor(in ? Tl::green : Tl::red));
        _sum->setText(in ? QStringLiteral("+ ") + money(i.amount) : money(i.amount));
    }

private:
    QLabel *_time;
    QLabel *_what;
    QLabel *_wallet;
    QLabel *_sum;
};

} // namespace

ObFeedCard::ObFeedCard(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("obFeed"));
    QVBoxLayout *outer = plainColumn(this);
    _card = new InfoCard(QStringLiteral("Прямо сейчас"));
    _line = textLabel(QString(), Tl::Text::mutedCaption, {.wrap = true});
    _line->setObjectName(QStringLiteral("obFeedLine"));
    _card->addWidget(_line);
    // The rows: the placeholder while the feed first loads, its failure with
    // a retry, and the mark when a later read of shown rows failed.
    _view = AsyncView::make<ObFeed>(
        &obFeedProvider(), [this](const ObFeed &feed) { return buildRows(feed); },
        [this](QWidget *, const ObFeed &feed) { fillRows(feed); });
    _view->setLook(AsyncView::Look::Line);
    _view->setErrorKey(QStringLiteral("obFeedError"));
    _card->addWidget(_view);
    outer->addWidget(_card);
    // The line says whether the rows keep up; a quiet failure announces
    // nothing, so it follows every read's end as well.
    obFeedProvider().watch(this, [this] { syncLine(); });
    connect(&obFeedProvider(), &ProviderBase::settled, this, [this] { syncLine(); });
    syncLine();
}

QString ObFeedCard::stateLine() const { return _line->text(); }

void ObFeedCard::syncLine()
{
    const Provider<ObFeed> &p = obFeedProvider();
    const auto &value = p.value();
    if (!value) {
        // Never loaded: not a quiet shift, a feed that did not come.
        _line->setText(p.hasError() ? QStringLiteral("лента не загрузилась") : QString());
        return;
    }
    if (value->closed)
        _line->setText(QStringLiteral("смена закрыта"));
    else if (p.readFailed())
        _line->setText(QStringLiteral("оплаты и движения идущей смены — не обновилось"));
    else
        _line->setText(QStringLiteral("оплаты и движения идущей смены — обновляется само"));
}

QWidget *ObFeedCard::buildRows(const ObFeed &feed)
{
    auto *rows = new QWidget;
    _rows = plainColumn(rows, Tl::Gap::item);
    _quiet = hintLabel(QStringLiteral("Пока тихо — оплаты появятся здесь сразу, как пройдут."), QStringLiteral("obFeedQuiet"));
    _rows->addWidget(_quiet);
    _shown.clear();
    fillRows(feed);
    return rows;
}

void ObFeedCard::fillRows(const ObFeed &feed)
{
    _quiet->setVisible(feed.list.isEmpty());
    while (_shown.size() > feed.list.size()) {
        dropLater(_shown.takeLast());
    }
    while (_shown.size() < feed.list.size()) {
        auto *row = new FeedRow;
        _rows->addWidget(row);
        _shown << row;
    }
    for (int i = 0; i < feed.list.size(); ++i)
        static_cast<FeedRow *>(_shown.at(i))->setData(feed.list.at(i));
}
