/*
 * Lets the user mark an invoice line as already received by picking arrivals that Langame knows
 * of. The form starts one load when it is built; the result lands in _reply or _error, and
 * rebuild() redraws the whole list from those two plus _chosen and _showOld. Toggling a chip
 * changes _chosen and redraws, so the chips keep no state that must be carried over. save() waits
 * for the load if it is still running, checks the choice, posts it and then runs the caller's
 * callback.
 */
#include "screens/invoices/lg_arrivals.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/errors.h"
#include "core/formats.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/kit_paint.h"
#include "widgets/sheet.h"
#include "widgets/skeleton.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

namespace {

// The order of the checks matters: an arrival that is both used and old is described as used,
// since that is what makes its chip unclickable.
QString sideText(const Inv::LgArrival &a)
{
    if (a.usedBy)
        return QStringLiteral("уже засчитан: ") + *a.usedBy;
    if (a.old)
        return QStringLiteral("старый приход — до квитанции");
    return QStringLiteral("приход в Langame");
}

} // namespace

// The index is checked here because the form reads the line with value(index), which would quietly
// give an empty line for an index out of range.
void showLgArrivals(QWidget *context, const Invoice &invoice, int index, std::function<void()> after)
{
    if (!context || index < 0 || index >= invoice.items.size())
        return;
    // Its toasts go to the page: a cash sale rebuilds the card that opened it.
    runForm(context, new LgArrivalsForm(invoice, index, SheetHost::pageOf(context), std::move(after)));
}

ArrivalChip::ArrivalChip(const Inv::LgArrival &a, bool chosen, QWidget *parent) : QAbstractButton(parent), _chosen(chosen)
{
    setObjectName(QStringLiteral("arr_") + a.key);
    setCursor(Qt::PointingHandCursor);
    // An arrival already counted elsewhere stays visible but disabled, so a click on it never
    // reaches toggle().
    setEnabled(!a.usedBy);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(Tl::Gap::line, Tl::Gap::item, Tl::Gap::line, Tl::Gap::item);
    row->setSpacing(Tl::Gap::item);
    auto *left = textLabel(Inv::lgTime(a.at) + QStringLiteral(" · ") + QString::number(a.count) + QStringLiteral(" шт"),
                           Tl::Text::bodyBold.withColor(a.usedBy ? Tl::dimmed : Tl::text));
    auto *right = textLabel(sideText(a), Tl::Text::mutedNote, {.wrap = true, .align = Qt::AlignRight | Qt::AlignVCenter});
    // The labels cover most of the button; letting the mouse through them makes a press on the
    // text count as a press on the chip.
    for (QLabel *l : {left, right})
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(left);
    row->addWidget(right, 1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

// The chosen look wins over hover, and hover shows only on an enabled chip. _chosen is fixed at
// construction: a changed choice is shown by a new chip from rebuild(), not by repainting this
// one.
void ArrivalChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = _chosen ? Tl::cardHighlight : (underMouse() && isEnabled() ? Tl::graphite : Tl::field);
    paintRoundedBox(p, rect(), Tl::radius, fill, _chosen ? Tl::bronze : Tl::outline);
}

LgArrivalsForm::LgArrivalsForm(const Invoice &invoice, int index, QWidget *context, std::function<void()> after,
                               QWidget *parent)
    : SheetForm(QStringLiteral("Приход уже внесён в Langame"), QStringLiteral("Отметить"), parent), _invoice(invoice),
      _index(index), _line(invoice.items.value(index)), _context(context), _after(std::move(after))
{
    setObjectName(QStringLiteral("lgArrivalsForm"));
    setSubtitle(invoice.supplier + QStringLiteral(" · ") + _line.name + QStringLiteral(" · в квитанции ")
                + QString::number(_line.qty) + QStringLiteral(" шт · квитанция от ") + ddmm(invoice.created));
    setSubmitKey(QStringLiteral("arrSubmit"));
    setBusyText(QStringLiteral("Отмечаю…"));
    _view = new QWidget;
    _view->setObjectName(QStringLiteral("arrList"));
    _column = plainColumn(_view, Tl::Gap::item);
    addField(_view);
    // With neither a reply nor an error yet, this first call draws the skeleton that stays up
    // until load() finishes.
    rebuild();
    setOnSubmit([this] { return save(); });
    runReported(load(), QStringLiteral("lg arrivals"));
}

// Fetches the arrivals and turns a failure into text instead of letting it escape, so that both
// outcomes end in rebuild() and replied().
QCoro::Task<> LgArrivalsForm::load()
{
    // The sheet can be closed during the request; after the await no member may be touched until
    // this pointer has been tested.
    const QPointer<LgArrivalsForm> self(this);
    const QString id = _invoice.id;
    const int index = _index;
    std::optional<Inv::LgArrivals> reply;
    std::optional<QString> error;
    try {
        reply = co_await Inv::loadLgArrivals(id, index);
    } catch (...) {
        error = errorText(std::current_exception());
    }
    if (!self)
        co_return;
    _reply = reply;
    _error = error;
    // The first reply chooses the arrival that fits; later rebuilds never do.
    if (_reply && !_firstSeen) {
        _firstSeen = true;
        // The pick is made against the quantity on the invoice line and may be empty, in which
        // case nothing is chosen at first.
        if (const auto first = Inv::lgFirstPick(*_reply, _line.qty))
            _chosen << *first;
    }
    rebuild();
    // Wakes a save() that was submitted before the answer came. It is sent after the state is
    // stored, because save() reads _reply and _error as soon as it resumes.
    Q_EMIT replied();
}

void LgArrivalsForm::toggle(const QString &key)
{
    if (_chosen.contains(key))
        _chosen.removeAll(key);
    else
        _chosen << key;
    // A refusal on show was about the previous choice, so it goes as soon as the choice changes.
    clearError();
    rebuild();
}

// Draws one of four states: loading, failed, Langame not connected, or the list itself. The first
// three return early, so the code below can rely on a reply with a usable list.
void LgArrivalsForm::rebuild()
{
    clearLayout(_column);
    if (!_reply && !_error) {
        _column->addWidget(new PageSkeleton);
        return;
    }
    if (_error) {
        auto *err = textLabel(*_error, Tl::Text::label.withColor(Tl::red), {.wrap = true});
        err->setObjectName(QStringLiteral("arrError"));
        _column->addWidget(err);
        return;
    }
    if (_reply->noLangame) {
        _column->addWidget(hintLabel(QStringLiteral("Langame не подключён — нажмите «Отметить», если приход уже внесён."),
                                     QStringLiteral("arrNoLangame")));
        return;
    }
    QList<Inv::LgArrival> fresh, old;
    // Splits the list in one pass; each half keeps the order of the reply.
    for (const Inv::LgArrival &a : _reply->list)
        (a.old ? old : fresh) << a;
    const QString since = ddmm(_invoice.created);
    // Shown even when old arrivals exist: they predate the invoice, so the user still has to be
    // told that nothing came since.
    if (fresh.isEmpty()) {
        auto *none = textLabel(QStringLiteral("С ") + since + QStringLiteral(" прихода «") + _line.name
                                   + QStringLiteral("» в Langame нет. Внесите приход в Langame — строка отметится сама."),
                               Tl::Text::note.withColor(Tl::amber), {.wrap = true});
        none->setObjectName(QStringLiteral("arrNone"));
        _column->addWidget(none);
    }
    const auto addChip = [this](const Inv::LgArrival &a) {
        auto *chip = new ArrivalChip(a, _chosen.contains(a.key));
        // The key is copied for the click handler, since the arrival it comes from belongs to a
        // list local to this call.
        const QString key = a.key;
        connect(chip, &QAbstractButton::clicked, this, [this, key] { toggle(key); });
        _column->addWidget(chip);
    };
    for (const Inv::LgArrival &a : fresh)
        addChip(a);
    if (!old.isEmpty()) {
        // Old arrivals stay folded behind a button with their number. Once opened they stay open,
        // as _showOld survives the redraws that each toggle causes.
        if (!_showOld) {
            BtnLook look;
            look.text = true;
            auto *more = new Btn(QStringLiteral("Показать старые приходы (%1)").arg(old.size()), [this] {
                _showOld = true;
                rebuild();
            }, look);
            more->setObjectName(QStringLiteral("arrOld"));
            _column->addWidget(more, 0, Qt::AlignLeft);
        } else {
            _column->addWidget(textLabel(QStringLiteral("Старые приходы (до квитанции)"), Tl::Text::noteStrong.withColor(Tl::muted)));
            for (const Inv::LgArrival &a : old)
                addChip(a);
        }
    }
    // The footer is worked out anew on each redraw from the chosen count, whether anything is
    // chosen at all, and the quantity on the line; the second value returned turns it amber.
    const auto [footer, over] = Inv::lgFooter(Inv::lgChosenCount(*_reply, _chosen), !_chosen.isEmpty(), _line.qty);
    auto *foot = hintLabel(footer, QStringLiteral("arrFooter"));
    if (over)
        setTextStyle(foot, Tl::Text::note.withColor(Tl::amber));
    _column->addWidget(foot);
}

QCoro::Task<std::optional<Refusal>> LgArrivalsForm::save()
{
    const QPointer<LgArrivalsForm> self(this);
    // A submit pressed during loading is held until the answer arrives instead of being refused.
    if (!_reply && !_error)
        co_await qCoro(this, &LgArrivalsForm::replied);
    if (!self)
        co_return std::nullopt;
    // After the wait either _error or _reply is set, so past this line _reply can be dereferenced.
    if (_error)
        co_return Refusal(*_error);
    const bool noLangame = _reply->noLangame;
    // One copy of the choice serves both the check and the post, so what is sent is exactly what
    // was checked.
    const QStringList keys = _chosen;
    if (auto refused = Inv::lgCheck(noLangame, keys, Inv::lgChosenCount(*_reply, keys), _line.qty))
        co_return refused;
    // Everything needed after the post is copied first: the form may be gone by then, and nothing
    // below the await uses its members.
    const QString id = _invoice.id;
    const QString name = _line.name;
    const QPointer<QWidget> context = _context;
    const std::function<void()> after = _after;
    // A failure here throws out of save(), so neither the callback nor the success message runs
    // for a line that was not marked.
    co_await Inv::postLgMark(id, _index, keys, noLangame);
    if (after)
        after();
    sayOn(context, QStringLiteral("Отмечено: ") + name + QStringLiteral(" — приход уже в Langame"));
    co_return std::nullopt;
}
