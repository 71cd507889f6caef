/*
 * Runs the two forms that close a stored item. Each keeps its own copy of the item, fills a sheet
 * with fields and registers its save() as the submit step. Giving checks the recipient and phone,
 * posts them and toasts on the calling page; disposing passes the typed reason to checkedPost
 * together with its check and post functions.
 */
#include "screens/lost/lost_forms.h"

#include <QLabel>

#include "widgets/form_fields.h"
#include "widgets/form_steps.h"
#include "widgets/text_style.h"
#include "widgets/write_run.h"

LostGiveForm::LostGiveForm(const LostItem &item, QWidget *context, QWidget *parent)
    : SheetForm(QStringLiteral("Выдать владельцу"), QStringLiteral("Выдано"), parent), _item(item),
      _context(context)
{
    setObjectName(QStringLiteral("lostGiveForm"));
    setSubtitle(item.what + QStringLiteral(" · ") + item.where);
    setSubmitKey(QStringLiteral("lostGiveSubmit"));
    setBusyText(QStringLiteral("Записываю…"));

    _to = new FloatingField(QStringLiteral("Кому выдали *"));
    _to->setObjectName(QStringLiteral("lostTo"));
    // The probable owner is only a suggestion and can be overwritten; with no guest recorded the
    // field starts empty.
    _to->setText(item.guest);
    addField(_to, QStringLiteral("to"));

    _phone = new FloatingField(QStringLiteral("Телефон"));
    _phone->setObjectName(QStringLiteral("lostPhone"));
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    // The prefix means an untouched field is not empty: giveCheck and postGive then receive "+7 "
    // as typed text.
    _phone->setText(QStringLiteral("+7 "));
    addField(_phone, QStringLiteral("phone"));

    addField(textLabel(QStringLiteral("Попросите описать вещь, прежде чем отдать."),
                       Tl::Text::mutedLabel, {.wrap = true}));

    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<Refusal>> LostGiveForm::save()
{
    const QString to = _to->text();
    const QString phone = _phone->text();
    if (auto refused = Lost::giveCheck(to, phone))
        co_return refused;
    // Copied before the co_await, because the toast must not read members of a form that may be
    // closed by then. The QPointer turns null if the page goes first.
    const QString what = _item.what;
    const QPointer<QWidget> context = _context;
    // Throws on failure: the form shows the text and nothing is re-read.
    co_await Lost::postGive(_item.id, to, phone);
    sayOn(context, QStringLiteral("Выдано: ") + what);
    co_return std::nullopt;
}

LostDisposeForm::LostDisposeForm(const LostItem &item, QWidget *parent)
    : SheetForm(QStringLiteral("Утилизировать"), QStringLiteral("Утилизировать"), parent), _item(item)
{
    setObjectName(QStringLiteral("lostDisposeForm"));
    // The age is worked out once, when the form opens.
    setSubtitle(item.what + QStringLiteral(" · лежит ") + QString::number(Lost::days(item.foundAt))
                + QStringLiteral(" дн."));
    setSubmitKey(QStringLiteral("lostDisposeSubmit"));
    setBusyText(QStringLiteral("Записываю…"));
    setDanger(true);

    _why = new FloatingField(QStringLiteral("Причина *"));
    _why->setObjectName(QStringLiteral("lostWhy"));
    _why->setPlaceholderText(QStringLiteral("Например: 30 дней никто не забрал"));
    addField(_why, QStringLiteral("why"));

    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<Refusal>> LostDisposeForm::save()
{
    // There is no co_await here, so this is an ordinary function that hands on checkedPost's task.
    // The id and the reason are read at the moment of submitting.
    return checkedPost(_item.id, _why->text(), Lost::disposeCheck, Lost::postDispose);
}
