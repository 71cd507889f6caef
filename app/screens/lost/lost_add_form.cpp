/*
 * Builds the sheet for recording a found item and posts what was typed. The constructor lays out
 * the fields and registers save() as the submit step; save() copies the fields into a Lost::Found,
 * lets foundCheck judge it, posts it, then runs the caller's callback and the toast. Whether a PC
 * number was given decides if the place field and its chips exist at all, so code outside the
 * constructor has to expect a null _place.
 */
#include "screens/lost/lost_add_form.h"

#include "screens/section.h"

#include "core/data/lost.h"
#include "core/formats.h"
#include "widgets/form_fields.h"
#include "widgets/form_steps.h"
#include "widgets/photo_field.h"
#include "widgets/sheet.h"
#include "widgets/write_run.h"

// The hall opens this form through the section hooks.
static const bool foundFormRegistered = [] {
    // The hook passes pc second while lostForm takes it last, so the arguments are reordered here.
    registerFoundForm([](QWidget *context, std::optional<int> pc, const QString &guest, std::function<void()> done) {
        lostForm(context, guest, std::move(done), pc);
    });
    return true;
}();

const QStringList &LostForm::places()
{
    // Each text is both the chip's label and the exact value written into the place field, and the
    // list order is the chip order.
    static const QStringList list{QStringLiteral("Зал"),   QStringLiteral("Бар / стойка"), QStringLiteral("Туалет"),
                                  QStringLiteral("Lounge"), QStringLiteral("Вход"),        QStringLiteral("Другое")};
    return list;
}

LostForm::LostForm(QWidget *context, const QString &guest, std::function<void()> onDone, std::optional<int> pc,
                   QWidget *parent)
    : SheetForm(QStringLiteral("🎒 Нашёл вещь") + (pc ? QStringLiteral(" · ПК ") + pc2(*pc) : QString()),
                QStringLiteral("Записать"), parent),
      _context(context), _onDone(std::move(onDone)), _pc(pc), _clientId(newClientId())
{
    setObjectName(QStringLiteral("lostForm"));
    setSubtitle(guest.isEmpty() ? QStringLiteral("Запишите — потом легко отдать владельцу")
                                : QStringLiteral("Последний гость за этим ПК: ") + guest);
    setSubmitKey(QStringLiteral("lostSubmit"));
    setBusyText(QStringLiteral("Записываю…"));

    _photo = new PhotoField(QStringLiteral("📷 Сфотографировать вещь"));
    _photo->setObjectName(QStringLiteral("lostPhoto"));
    addField(_photo);

    _what = namedField(QStringLiteral("Что нашли *"), QStringLiteral("lostWhat"), {},
                       QStringLiteral("Например: чёрные наушники Sony"));
    addField(_what, QStringLiteral("what"));

    // With a PC given, _place and _placeChips keep their nullptr defaults, and save() then sends
    // an empty place next to the PC number.
    if (!_pc) {
        _place =
            namedField(QStringLiteral("Где"), QStringLiteral("lostPlace"), {}, QStringLiteral("Номер ПК или место"));
        addField(_place);
        PickChips::Options options;
        for (const QString &p : places())
            options << qMakePair(QVariant(p), p);
        _placeChips = new PickChips(options, QVariant());
        _placeChips->setObjectName(QStringLiteral("lostPlaces"));
        connect(_placeChips, &PickChips::picked, this, [this](const QVariant &v) { _place->setText(v.toString()); });
        // A chip stays lit only while the field still reads its text.
        connect(_place, &QLineEdit::textChanged, this, [this](const QString &text) {
            // The match is exact and case-sensitive: "Зал" lights its chip, while "зал" or "Зал 2"
            // clears the selection.
            _placeChips->setSelected(places().contains(text) ? QVariant(text) : QVariant());
        });
        addField(_placeChips);
    }

    _guest = namedField(QStringLiteral("Чьё, скорее всего"), QStringLiteral("lostGuest"), {},
                        QStringLiteral("Имя гостя"));
    _guest->setText(guest);
    addField(_guest);

    _note = namedField(QStringLiteral("Комментарий"), QStringLiteral("lostNote"), {},
                       QStringLiteral("Например: отдал кассиру, лежит в сейфе"));
    addField(_note);

    setOnSubmit([this] { return save(); });
    setOnDoubt([] { lostProvider().refresh(); });
}

QCoro::Task<std::optional<Refusal>> LostForm::save()
{
    Lost::Found found;
    found.what = _what->text();
    found.place = _place ? _place->text() : QString();
    found.guest = _guest->text();
    found.note = _note->text();
    found.photo = _photo->photo();
    found.pc = _pc;
    found.clientId = _clientId;
    // A refusal returns before anything is posted, so the same clientId serves the next attempt.
    if (auto refused = Lost::foundCheck(found))
        co_return refused;
    // The form or the page can be closed while the request is pending. What is needed after the
    // co_await is therefore copied into locals first, and members are touched again only behind
    // the self check.
    const QPointer<LostForm> self(this);
    const QPointer<QWidget> context = _context;
    const std::function<void()> onDone = _onDone;
    // Throws on failure: the form shows the text and keeps this clientId.
    co_await Lost::postFound(found);
    // Reached only after a successful post: another save from this still open form is a new item
    // and needs its own id.
    if (self)
        _clientId = newClientId();
    // Runs even when the form is already gone, since the item has been recorded by then.
    if (onDone)
        onDone();
    sayOn(context, QStringLiteral("Записано в «Потерянные вещи»: ") + found.what.trimmed());
    co_return std::nullopt;
}

void lostForm(QWidget *context, const QString &guest, std::function<void()> onDone, std::optional<int> pc)
{
    // Without a context no form is created and onDone is dropped without being called.
    if (context)
        runForm(context, new LostForm(context, guest, std::move(onDone), pc));
}
