/*
 * Three forms that tie records together: several bills paid as one, a duplicate poured into
 * another bill, and a bill's line matched to a Langame top-up. Ticks and radio choices are kept in
 * _ticked and _chosen as they change, and save reads them on submit. Linking and matching go
 * through checkedPost with a check of their own, while merging has nothing to fill in and posts
 * directly.
 */
#include "screens/bills/link_sheets.h"

#include <QLabel>
#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/data/bill_moves.h"
#include "core/data/free_topups.h"
#include "core/data/pay_method.h"
#include "core/formats.h"
#include "widgets/form_steps.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"

namespace {

QWidget *note(const QString &text)
{
    return textLabel(text, Tl::Text::mutedNote, {.wrap = true});
}

// A tick or a radio with a grey line under its text, the line indented to
// stand under the text.
QWidget *choiceRow(QAbstractButton *button, const QString &sub)
{
    auto *row = new QWidget;
    auto *col = plainColumn(row, Tl::Gap::hair);
    setTextStyle(button, Tl::Text::label);
    button->setCursor(Qt::PointingHandCursor);
    col->addWidget(button);
    // Without a second text no label is made, so the row takes no extra height.
    if (!sub.isEmpty()) {
        auto *s = textLabel(sub, Tl::Text::mutedCaption, {.wrap = true});
        s->setContentsMargins(Tl::Gap::airy, 0, 0, 0);
        col->addWidget(s);
    }
    return row;
}

} // namespace

// A bill that belongs to a different group stays in the list; only members of this bill's own
// group are dropped.
QList<Tab> linkCandidates(const QList<Tab> &open, const Tab &tab)
{
    QList<Tab> out;
    for (const Tab &t : open) {
        if (t.id == tab.id || t.isTreat())
            continue;
        // The test for an empty linkId matters: two bills that are both unlinked have equal empty
        // ids and would otherwise pass for one group, leaving a fresh bill with no unlinked
        // candidates.
        if (!tab.linkId.isEmpty() && t.linkId == tab.linkId)
            continue;
        out << t;
    }
    return out;
}

QString linkSubmitLabel(qsizetype ticked)
{
    if (ticked <= 0)
        return QStringLiteral("Выберите счета");
    // The bill the sheet was opened from is not among the ticks, hence the one added: two ticks
    // give a count of three bills.
    return QStringLiteral("Связать · ") + countBills(ticked + 1);
}

QString topupSub(const FreeTopup &topup, qint64 lineAmount)
{
    QString sub = payMethodLabel(topup.method, PayLabel::Chip);
    if (topup.source == TopupSource::admin)
        sub += QStringLiteral(" · касса");
    if (topup.amount == lineAmount)
        sub += QStringLiteral(" · та же сумма");
    return sub;
}

// The button starts with the label for zero ticks, matching the empty _ticked; toggled keeps the
// two in step afterwards.
LinkSheet::LinkSheet(const Tab &tab, const QList<Tab> &candidates, QWidget *parent)
    : SheetForm(QStringLiteral("🔗 Связать счета"), linkSubmitLabel(0), parent), _tab(tab)
{
    setObjectName(QStringLiteral("linkSheet"));
    setSubmitKey(QStringLiteral("linkSubmit"));
    setSubtitle(tab.guest + QStringLiteral(" · ") + pcName(tab) + QStringLiteral(" — с кем сидит? В конце один платит за всех"));
    for (const Tab &c : candidates) {
        auto *box = new QCheckBox(pcName(c) + QStringLiteral(" · ") + c.guest);
        // pick finds the box by this name, so the prefix must stay the same in both places.
        box->setObjectName(QStringLiteral("linkPick_") + c.id);
        QString sub = money(c.total);
        if (!c.linkId.isEmpty())
            sub += QStringLiteral(" · уже связан с другими — свяжутся все");
        const QString id = c.id;
        connect(box, &QCheckBox::toggled, this, [this, id](bool on) { toggled(id, on); });
        addField(choiceRow(box, sub));
        // Only the first box is bound to "bills", giving the whole list one place for that key.
        // With no candidates the key stays unbound.
        if (!boundField(QStringLiteral("bills")))
            bindField(QStringLiteral("bills"), box);
    }
    addField(note(QStringLiteral("На карточках будет видно, кто с кем и кто что брал. «Оплатил» на любом из связанных "
                                 "закроет все — депозиты тоже общие.")));
    setOnSubmit([this] { return save(); });
}

// Null when the id was not among the candidates.
QCheckBox *LinkSheet::pick(const QString &id) const { return findChild<QCheckBox *>(QStringLiteral("linkPick_") + id); }

// Removing before adding keeps each id in the list at most once, and a bill ticked again moves to
// the end: A and B ticked, then A off and on, gives B, A.
void LinkSheet::toggled(const QString &id, bool on)
{
    _ticked.removeAll(id);
    if (on)
        _ticked << id;
    setSubmitLabel(linkSubmitLabel(_ticked.size()));
}

QCoro::Task<std::optional<Refusal>> LinkSheet::save()
{
    return checkedPost(_tab.id, _ticked, tabLinkCheck, postTabLink);
}

// The direction matters: dup is the bill that empties and closes, tab the one that receives. The
// subtitle, the text and the order of ids in save all follow it.
MergeSheet::MergeSheet(const Tab &tab, const TabSummary &dup, QWidget *parent)
    : SheetForm(QStringLiteral("Объединить дубль"), QStringLiteral("Объединить в один счёт"), parent), _tab(tab), _dup(dup)
{
    setObjectName(QStringLiteral("mergeSheet"));
    setSubmitKey(QStringLiteral("mergeSubmit"));
    setSubtitle(dup.guest + QStringLiteral(" · ") + pcName(dup) + QStringLiteral(" → ") + tab.guest + QStringLiteral(" · ")
                + pcName(tab));
    addField(textLabel(QStringLiteral("Всё из счёта ") + dup.guest + QStringLiteral(" (") + pcName(dup)
                           + QStringLiteral(") — время, бар, депозиты — перенесётся в счёт ") + tab.guest
                           + QStringLiteral(" (") + pcName(tab)
                           + QStringLiteral("). Второй счёт закроется с пометкой «дубль»."),
                       Tl::Text::label, {.wrap = true}));
    addField(note(QStringLiteral("Это разные люди с одним именем? Не объединяйте — нажмите «Связать», если платит один.")));
    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<Refusal>> MergeSheet::save()
{
    // Returning nullopt means there is no refusal to show. An exception from the post leaves save
    // before that point.
    co_await postTabMerge(_tab.id, _dup.id);
    co_return std::nullopt;
}

// The choice starts from sameAmount, so a top-up it finds for the line's sum is already marked
// when the sheet opens.
LgLinkSheet::LgLinkSheet(const Tab &tab, const TimeLine &line, const QList<FreeTopup> &topups, QWidget *parent)
    : SheetForm(QStringLiteral("Какое это пополнение в Langame?"), QStringLiteral("Связать"), parent), _tab(tab),
      _line(line), _topups(topups), _chosen(sameAmount(topups, line.amount))
{
    setObjectName(QStringLiteral("lgLinkSheet"));
    setSubmitKey(QStringLiteral("lgLinkSubmit"));
    setSubtitle(tab.guest + QStringLiteral(" · ") + pcName(tab) + QStringLiteral(" · в счёте ") + money(line.amount));
    if (topups.isEmpty())
        addField(note(QStringLiteral("В Langame за смену нет свободных пополнений. Подождите минуту — данные "
                                     "подтягиваются сами.")));
    // Each radio gets its own row widget as parent, and Qt makes radios exclusive by themselves
    // only among siblings; the group is what allows just one. Its ids are positions in _topups,
    // which lets save use _chosen as an index.
    auto *group = new QButtonGroup(this);
    for (qsizetype i = 0; i < topups.size(); ++i) {
        const FreeTopup &t = topups.at(i);
        auto *radio = new QRadioButton(t.time + QStringLiteral(" · ") + money(t.amount));
        radio->setObjectName(QStringLiteral("lgOp_") + t.id);
        // Set before the signal is connected, which is fine because _chosen already holds this
        // index.
        radio->setChecked(int(i) == _chosen);
        group->addButton(radio, int(i));
        _options << radio;
        addField(choiceRow(radio, topupSub(t, line.amount)));
        if (i == 0)
            bindField(QStringLiteral("op"), radio);
    }
    // A switch reports twice, once for the radio going off and once for the one coming on. Moving
    // from 0 to 2 must store 2, so the off report is ignored.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            _chosen = id;
    });
    addField(note(QStringLiteral("Деньги считаются по Langame, счёт — запись. Связанное пополнение — «в долг»: деньги "
                                 "посчитаются, когда гость оплатит счёт.")));
    setOnSubmit([this] { return save(); });
}

// An index outside the list gives null.
QRadioButton *LgLinkSheet::option(int index) const { return _options.value(index); }

QCoro::Task<std::optional<Refusal>> LgLinkSheet::save()
{
    LgLink link;
    link.lineId = _line.id;
    // With nothing chosen, or no top-ups at all, opId keeps its default and the link goes to
    // lgLinkCheck that way. The range test also keeps at() from being called with -1.
    if (_chosen >= 0 && _chosen < _topups.size())
        link.opId = _topups.at(_chosen).id;
    return checkedPost(_tab.id, link, lgLinkCheck, postLgLink);
}
