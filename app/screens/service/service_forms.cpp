/*
 * Builds the two sheets that write to the service book, one to add or change a contact and one to
 * delete it. In the first, the fields, the note and the chips copy each change straight into
 * _draft, so save() reads the draft and not the widgets. Submit runs a coroutine set with
 * setOnSubmit: it returns a Refusal when the draft does not pass the check and nullopt once the
 * write is done. An exception from the write is not caught here and goes on to the caller.
 */
#include "screens/service/service_forms.h"

#include <QPlainTextEdit>

#include "core/formats.h"
#include "core/theme.h"
#include "widgets/form_fields.h"
#include "widgets/text_style.h"
#include "widgets/wrap_layout.h"
#include "widgets/write_run.h"

namespace {

// An empty example leaves the field without a placeholder. The text is set before the caller
// connects textChanged, so the prefill does not run the handler that writes the draft.
FloatingField *field(const QString &label, const QString &text, const QString &example = {})
{
    auto *f = new FloatingField(label);
    f->setText(text);
    if (!example.isEmpty())
        f->setPlaceholderText(example);
    return f;
}

} // namespace

// One form serves both cases: edit decides the title, the button's text and the starting draft,
// and everything below works on _draft alike.
ServiceMasterForm::ServiceMasterForm(const QStringList &specs, std::optional<ServiceContact> edit, QWidget *context,
                                     QWidget *parent)
    : SheetForm(edit ? QStringLiteral("Изменить · ") + edit->name : QStringLiteral("Добавить мастера"),
                edit ? QStringLiteral("Сохранить") : QStringLiteral("Добавить"), parent),
      _specs(specs), _context(context)
{
    setObjectName(QStringLiteral("svForm"));
    setSubmitKey(QStringLiteral("svSubmit"));
    setBusyText(QStringLiteral("Сохраняю…"));
    // This assigns the whole draft, so it has to come before clientId is set; the other way round
    // the new key would be overwritten.
    if (edit)
        _draft = Service::draftOf(*edit);
    // One key for every attempt of this form: a repeat after a lost answer
    // books the contact once.
    _draft.clientId = newClientId();

    auto *name = field(QStringLiteral("Имя или мастерская *"), _draft.name,
                       QStringLiteral("Например: «Комп-Сервис» или Нурлан"));
    name->setObjectName(QStringLiteral("svName"));
    connect(name, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.name = t; });
    addField(name, QStringLiteral("name"));

    auto *person = field(QStringLiteral("Контактное лицо"), _draft.person, QStringLiteral("С кем говорить"));
    person->setObjectName(QStringLiteral("svPerson"));
    connect(person, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.person = t; });
    addField(person);

    auto *phone = field(QStringLiteral("Телефон *"), _draft.phone);
    phone->setObjectName(QStringLiteral("svPhone"));
    phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    connect(phone, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.phone = t; });
    addField(phone, QStringLiteral("phone"));

    auto *phone2 = field(QStringLiteral("Второй телефон"), _draft.phone2, QStringLiteral("+7 ___ ___ __ __"));
    phone2->setObjectName(QStringLiteral("svPhone2"));
    phone2->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    connect(phone2, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.phone2 = t; });
    addField(phone2);

    auto *address = field(QStringLiteral("Адрес"), _draft.address,
                          QStringLiteral("Город, улица, дом — откроется на карте 2ГИС"));
    address->setObjectName(QStringLiteral("svAddressField"));
    connect(address, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.address = t; });
    addField(address);

    auto *hours = field(QStringLiteral("Часы работы"), _draft.hours,
                        QStringLiteral("Например: 10:00–20:00, без выходных"));
    hours->setObjectName(QStringLiteral("svHoursField"));
    connect(hours, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.hours = t; });
    addField(hours);

    // With no specialities to offer, the heading and the chips are left out, and _draft.specs goes
    // to the write as it came.
    if (!_specs.isEmpty()) {
        addField(textLabel(QStringLiteral("Что ремонтирует"), Tl::Text::labelStrong));
        auto *chips = new QWidget;
        auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, chips);
        wrap->setContentsMargins(0, 0, 0, 0);
        // Chips are made from _specs, not from the draft: a speciality that the draft holds but
        // _specs lacks gets no chip and stays in the draft.
        for (const QString &s : std::as_const(_specs)) {
            auto *chip = new Chip(s, Chip::Kind::Choice);
            chip->setObjectName(QStringLiteral("svSpec_") + s);
            chip->setSelected(_draft.specs.contains(s));
            // s is captured by value, since the loop's reference is gone by the time of a click.
            connect(chip, &QAbstractButton::clicked, this, [this, s] { toggleSpec(s); });
            _chips.insert(s, chip);
            wrap->addWidget(chip);
        }
        addField(chips);
    }

    _note = new QPlainTextEdit;
    _note->setObjectName(QStringLiteral("svNoteField"));
    _note->setPlaceholderText(QStringLiteral("Цены, выезд, что уже чинил и когда"));
    _note->setTabChangesFocus(true);
    // Room for three lines of text in the current font plus a margin: at a line spacing of 16 that
    // is 48 + Gap::roomy.
    _note->setFixedHeight(3 * _note->fontMetrics().lineSpacing() + Tl::Gap::roomy);
    _note->setPlainText(_draft.note);
    connect(_note, &QPlainTextEdit::textChanged, this, [this] { _draft.note = _note->toPlainText(); });
    addField(labelledField(QStringLiteral("Заметки"), _note));

    setOnSubmit([this] { return save(); });
}

// Flips one speciality in the draft. removeAll also clears duplicates, and an added one goes to
// the end: from [A, B], a tap on A gives [B] and a second tap gives [B, A].
void ServiceMasterForm::toggleSpec(const QString &spec)
{
    if (_draft.specs.contains(spec))
        _draft.specs.removeAll(spec);
    else
        _draft.specs << spec;
    // The chip is set from the draft, so the two agree whatever the click did to the chip itself.
    // A speciality without a chip gives null and is passed over.
    if (Chip *chip = _chips.value(spec))
        chip->setSelected(_draft.specs.contains(spec));
}

// Checks a copy of the draft, posts it, then tells the outcome on the page. The copy keeps what
// was checked, what is posted and what the message names the same, even if the fields change
// during the write.
QCoro::Task<std::optional<Refusal>> ServiceMasterForm::save()
{
    const Service::Draft draft = _draft;
    // A refusal ends the attempt before anything is sent.
    if (auto refused = Service::check(draft))
        co_return refused;
    // Taken from the members before the wait: after co_await only locals are read, so the rest
    // does not need the form to exist. The page is held weakly because it can close in the
    // meantime.
    const QPointer<QWidget> context = _context;
    const QStringList specs = _specs;
    // Throws on failure: the form shows the text and keeps its key.
    QCoro::Task<> write = Service::post(draft, specs);
    co_await std::move(write);
    // Reached only when the write did not throw. editId tells a change from an addition, and the
    // name is trimmed: " Нурлан " reads "Добавлено: Нурлан".
    sayOn(context, draft.editId ? QStringLiteral("Сохранено") : QStringLiteral("Добавлено: ") + draft.name.trimmed());
    co_return std::nullopt;
}

// Only the id is kept from the contact; the name is used once, for the question in the title.
ServiceDeleteForm::ServiceDeleteForm(const ServiceContact &contact, QWidget *parent)
    : SheetForm(QStringLiteral("Удалить «") + contact.name + QStringLiteral("»?"), QStringLiteral("Удалить"), parent),
      _id(contact.id)
{
    setObjectName(QStringLiteral("svDelForm"));
    setSubmitKey(QStringLiteral("svDelSubmit"));
    setSubtitle(QStringLiteral("Контакт пропадёт из списка. Запись об удалении останется в журнале."));
    setBusyText(QStringLiteral("Удаляю…"));
    setDanger(true);
    setOnSubmit([this] { return remove(); });
}

// Returns no refusal of its own: it either ends with nullopt or lets the exception from postDelete
// through. Unlike save(), it puts no message on the page.
QCoro::Task<std::optional<Refusal>> ServiceDeleteForm::remove()
{
    const QString id = _id;
    co_await Service::postDelete(id);
    co_return std::nullopt;
}
