/*
 * Builds and runs the sheet that adds an employee or edits an existing one. The constructor
 * decides from the record and the signed-in person which fields exist; draft reads them into one
 * value, and save checks and sends it. If a newcomer is stored but a later part fails, halfSaved
 * words a refusal and the sheet stays open, with _createdId leading the next save to the same
 * person. Code that touches the sheet after a wait goes through a guard taken before it, as the
 * sheet can close meanwhile. Both ways of opening the sheet refresh the staff list afterwards.
 */
#include "screens/staff/employee_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpressionValidator>

#include <memory>

#include "core/data/roles.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/phone.h"
#include "core/run_reported.h"
#include "core/session.h"
#include "core/theme.h"
#include "screens/section.h"
#include "screens/staff/employee_docs.h"
#include "widgets/btn.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_fields.h"
#include "widgets/form_steps.h"
#include "widgets/icons.h"
#include "widgets/pickers.h"
#include "widgets/server_photo.h"
#include "widgets/sheet.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"
#include "widgets/write_run.h"

namespace {

constexpr int kPhotoSide = 64;
constexpr int kSheetWidth = 520;

// The picture of the photo row: a picked photo, else none (the stored one
// is a ServerPhoto beside it), painted round; empty, a dark disc with a
// person outline.
class PhotoDisc : public QWidget {
public:
    explicit PhotoDisc(QWidget *parent = nullptr) : QWidget(parent) { setFixedSize(kPhotoSide, kPhotoSide); }
    void setImage(QImage image)
    {
        _image = std::move(image);
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath circle;
        circle.addEllipse(QRectF(rect()));
        if (!_image.isNull()) {
            p.setClipPath(circle);
            // Scaled to cover the disc, with the overhang centred and cut off by the clip: a 200
            // by 100 photo becomes 128 by 64 and is drawn from x = (64 - 128) / 2 = -32.
            const QImage fill = _image.scaled(size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            p.drawImage(QPoint((width() - fill.width()) / 2, (height() - fill.height()) / 2), fill);
            return;
        }
        p.fillPath(circle, Tl::field);
        // Half the side, centred: on the 64 pixel disc the icon starts at 16 and is 32 wide.
        const QRectF icon(width() * 0.25, height() * 0.25, width() * 0.5, height() * 0.5);
        paintKitIcon(p, icon, QStringLiteral("person_outline"), Tl::muted);
    }

private:
    QImage _image;
};

FloatingField *secretField(const QString &label, const QString &key)
{
    auto *f = namedField(label, key);
    f->setEchoMode(QLineEdit::Password);
    // A hidden value is never offered to the input method's memory.
    f->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    return f;
}

// The first of each pair becomes the chip's value, which picked hands back and _role or _status
// stores; the second is the text shown.
PickChips::Options chipOptions(const QList<QPair<QString, QString>> &list)
{
    PickChips::Options out;
    for (const auto &item : list)
        out << qMakePair(QVariant(item.first), item.second);
    return out;
}

std::optional<Me> signedIn() { return sessionController().session().me; }

} // namespace

// The photo row: the picture and its button.
class EmployeePhotoRow : public QWidget {
public:
    EmployeePhotoRow(std::optional<qint64> stored, QWidget *parent = nullptr) : QWidget(parent), _stored(stored)
    {
        setObjectName(QStringLiteral("employeePhotoRow"));
        auto *row = plainRow(this, Tl::Gap::line);
        _disc = new PhotoDisc;
        _disc->setObjectName(QStringLiteral("employeePhotoDisc"));
        row->addWidget(_disc);
        // With a stored photo both pictures exist but the disc is hidden; setPhoto swaps them once
        // a new photo is picked. Without one, _server stays null and must be tested before use.
        if (stored) {
            _server = new ServerPhoto(*stored, kPhotoSide);
            _server->setObjectName(QStringLiteral("employeePhotoStored"));
            _server->setFixedSize(kPhotoSide, kPhotoSide);
            // The mask cuts the square widget to the same round shape that PhotoDisc paints for
            // itself.
            _server->setMask(QRegion(0, 0, kPhotoSide, kPhotoSide, QRegion::Ellipse));
            row->addWidget(_server);
            _disc->hide();
        }
        BtnLook look;
        look.text = true;
        look.icon = QStringLiteral("photo_camera");
        _button = new Btn(label(), [this] { runReported(take(), QStringLiteral("фото сотрудника")); }, look);
        _button->setObjectName(QStringLiteral("employeePhoto"));
        row->addWidget(_button);
        row->addStretch(1);
    }
    std::optional<QString> photo() const { return _photo; }
    QString label() const
    {
        // A picked photo comes before the stored one, as it is what the next save will send.
        if (_photo)
            return QStringLiteral("Фото выбрано — сохранится");
        return _stored ? QStringLiteral("Заменить фото") : QStringLiteral("Добавить фото");
    }
    Btn *button() const { return _button; }
    void setPhoto(const QString &b64)
    {
        // The base64 text is kept as it came, for draft to send; it is decoded only for the
        // preview.
        _photo = b64;
        _disc->setImage(QImage::fromData(QByteArray::fromBase64(b64.toLatin1())));
        _disc->show();
        if (_server)
            _server->hide();
        _button->setText(label());
        // The new label differs in length, so the layout is asked to measure the button again.
        _button->updateGeometry();
    }

private:
    QCoro::Task<> take()
    {
        const QPointer<EmployeePhotoRow> self(this);
        const std::optional<QString> picked = co_await takePhoto(this);
        // takePhoto tells its own failures; the photo stays as it was.
        if (self && picked)
            setPhoto(*picked);
    }

    std::optional<qint64> _stored;
    std::optional<QString> _photo;
    PhotoDisc *_disc;
    ServerPhoto *_server = nullptr;
    Btn *_button;
};

EmployeeSheet::EmployeeSheet(std::optional<Employee> record, QWidget *context, QWidget *parent)
    : SheetForm(record ? record->name : QStringLiteral("Новый сотрудник"), QStringLiteral("Сохранить"), parent),
      _record(std::move(record)), _context(context), _clientId(newClientId())
{
    setObjectName(QStringLiteral("employeeSheet"));
    setBottomSheet(true);
    setContentMaxWidth(kSheetWidth);
    // Choosing a status adds a note: the save stays in reach however long
    // the sheet grows on a low window.
    setPinnedSubmit();
    setBusyText(QStringLiteral("Сохраняю…"));
    const std::optional<Me> me = signedIn();
    const bool ownerRecord = _record && _record->role == Role::owner;
    // The wages flag is the owner's to give and does not apply to an owner's own record. draft
    // passes this on, so the save knows whether the flag may be sent.
    _canFlags = isOwner(me) && !ownerRecord;
    // The director's own way in is the director's alone.
    _credentials = !ownerRecord || (me && me->id == _record->id);
    // A new employee starts as an active cashier. Where no chips are made below, these values stay
    // as set here and draft sends them unchanged.
    _role = _record ? _record->role : Role::cashier;
    _status = _record ? _record->status : EmployeeStatus::active;

    if (_record && _record->lastShift)
        setSubtitle(QStringLiteral("Последняя смена: №%1 · %2")
                        .arg(_record->lastShift->number)
                        .arg(ddmmHhmm(_record->lastShift->at).section(QLatin1Char(' '), 0, 0)));

    _photo = new EmployeePhotoRow(_record ? _record->photoId : std::nullopt);
    addField(_photo);

    _name = namedField(QStringLiteral("Имя"), QStringLiteral("employeeName"), _record ? _record->name : QString());
    // The key names the field for a refusal: halfSaved answers with "login" or "pin", the keys
    // given to those fields below.
    addField(_name, QStringLiteral("name"));
    _phone =
        namedField(QStringLiteral("Телефон"), QStringLiteral("employeePhone"), _record ? _record->phone : QString());
    _phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    addField(_phone, QStringLiteral("phone"));
    _phone2 = namedField(QStringLiteral("Второй телефон — необязательно"), QStringLiteral("employeePhone2"),
                         _record ? _record->phone2 : QString());
    _phone2->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    addField(_phone2, QStringLiteral("phone2"));

    // An owner's record gets neither role nor status chips, so the sheet cannot demote or dismiss
    // the owner. A newcomer gets a role but no status, which stays active.
    if (!ownerRecord) {
        _roles = new PickChips(chipOptions(Staff::roleChoices()), _role);
        _roles->setObjectName(QStringLiteral("employeeRole"));
        // The handler stores the value and marks the chip together, so what is highlighted is what
        // draft will send.
        connect(_roles, &PickChips::picked, this, [this](const QVariant &v) {
            _role = v.toString();
            _roles->setSelected(v);
        });
        addField(labelledField(QStringLiteral("Роль"), _roles));
        if (_record) {
            _statuses = new PickChips(chipOptions(Staff::statusChoices()), _status);
            _statuses->setObjectName(QStringLiteral("employeeStatus"));
            connect(_statuses, &PickChips::picked, this, [this](const QVariant &v) {
                _status = v.toString();
                _statuses->setSelected(v);
                syncNote();
            });
            addField(labelledField(QStringLiteral("Статус"), _statuses));
        }
    }
    // Offered for an existing record only; for a newcomer there is no box, and draft reads that as
    // no wages access.
    if (_record && _canFlags) {
        _wages = new WrapCheck(QStringLiteral("Зарплаты — видит, добавляет и оплачивает, как директор"));
        _wages->setObjectName(QStringLiteral("employeeWages"));
        _wages->setChecked(_record->wagesAccess);
        addField(_wages);
    }

    // draft tests the same flag before it reads these three fields, so the two conditions must
    // stay alike: without it the fields are never made.
    if (_credentials) {
        const bool hasPin = _record && _record->hasPin;
        _pin = secretField(hasPin ? QStringLiteral("Новый PIN (4 цифры) — если меняете") : QStringLiteral("PIN (4 цифры)"),
                           QStringLiteral("employeePin"));
        _pin->setMaxLength(4);
        // Zero to four digits are accepted, so the field can be left empty, which means the PIN is
        // not being set. The field owns the validator and deletes it.
        _pin->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), _pin));
        // Added to the present hints, as setting the digits hint alone would drop the ones
        // secretField gave for hidden input.
        _pin->setInputMethodHints(_pin->inputMethodHints() | Qt::ImhDigitsOnly);
        addField(_pin, QStringLiteral("pin"));
        if (hasPin) {
            BtnLook look;
            look.text = true;
            look.danger = true;
            look.color = Tl::red;
            look.icon = QStringLiteral("dialpad");
            _removePin = new Btn(QStringLiteral("Удалить PIN"),
                                 [this] { runReported(removePin(), QStringLiteral("PIN сотрудника")); }, look);
            _removePin->setObjectName(QStringLiteral("employeeRemovePin"));
            // The button sits in a row of its own with a stretch after it, so it keeps its natural
            // width and is not drawn across the whole sheet.
            auto *line = new QWidget;
            auto *row = new QHBoxLayout(line);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(_removePin);
            row->addStretch(1);
            addField(line);
            // Keeps a removal from being started while a save is under way, and gives the button
            // back when the form is free again.
            connect(this, &SheetForm::busyChanged, _removePin, [this](bool busy) { _removePin->setEnabled(!busy); });
        }
        _login = namedField(QStringLiteral("Логин (для входа по паролю)"), QStringLiteral("employeeLogin"),
                            _record ? _record->login.value_or(QString()) : QString());
        addField(_login, QStringLiteral("login"));
        _password = secretField(_record && _record->hasPassword ? QStringLiteral("Новый пароль — если меняете")
                                                                 : QStringLiteral("Пароль (от 8 знаков)"),
                                QStringLiteral("employeePassword"));
        addField(_password, QStringLiteral("password"));
    }

    if (_record) {
        // EmployeeDocs copies this callback and may hold it across a wait, so it has to go through
        // a guard and not through this. Documents need an employee id, hence no such block for a
        // newcomer.
        const QPointer<EmployeeSheet> self(this);
        _docs = new EmployeeDocs(_record->id, _record->docs, [self](const QString &text) {
            if (self)
                self->showError(text);
        });
        addField(_docs);
    }

    _note = textLabel(QStringLiteral("Уволенный сразу выйдет на всех устройствах. История остаётся."),
                      Tl::Text::note.withColor(Tl::amber), {.wrap = true});
    _note->setObjectName(QStringLiteral("employeeArchiveNote"));
    addField(_note);
    // Sets the first state of the note, so it must come after _note is made; later calls come from
    // the status chips.
    syncNote();

    setOnSubmit([this] { return save(); });
}

QString EmployeeSheet::title() const
{
    auto *title = findChild<QLabel *>(QStringLiteral("sheetTitle"));
    return title ? title->text() : QString();
}

void EmployeeSheet::syncNote()
{
    // Warns about a change, not a state: active to archived shows the note, while a record that
    // was already archived, or a newcomer, does not.
    _note->setVisible(_status == EmployeeStatus::archived && _record && _record->status != EmployeeStatus::archived);
}

EmployeeDraft EmployeeSheet::draft() const
{
    EmployeeDraft d;
    d.record = _record;
    // Set once an earlier save from this sheet has created the person, while _record is still
    // empty; it makes the next save complete that one and not post another.
    d.createdId = _createdId;
    d.name = _name->text();
    d.phone = _phone->text();
    d.phone2 = _phone2->text();
    d.role = _role;
    d.status = _status;
    d.wages = _wages && _wages->isChecked();
    d.canFlags = _canFlags;
    d.photo = _photo->photo();
    if (_credentials) {
        d.pin = _pin->text();
        d.login = _login->text();
        d.password = _password->text();
    }
    // The same for as long as the sheet is open, so a save repeated after a failure carries the
    // same id.
    d.clientId = _clientId;
    return d;
}

QCoro::Task<std::optional<Refusal>> EmployeeSheet::save()
{
    // One snapshot serves the check, the sending and the message, so typing during the wait cannot
    // make them disagree.
    const EmployeeDraft d = draft();
    if (auto refused = EmployeeWrite::check(d))
        co_return refused;
    const QPointer<EmployeeSheet> self(this);
    const QPointer<QWidget> context = _context;
    // This save posts the newcomer (a completion after a half save does not).
    const bool creating = !d.id();
    // Takes the id as soon as it is reported, not when the whole save ends, so it is known even if
    // a later part fails.
    const std::function<void(qint64)> created = [self](qint64 id) {
        if (self)
            self->_createdId = id;
    };
    // Shared between the callback and this coroutine: it collects the parts that went through and
    // is read after a failure to tell what was kept.
    const auto stored = std::make_shared<QList<EmployeeWrite::Saved>>();
    const std::function<void(EmployeeWrite::Saved)> saved = [stored](EmployeeWrite::Saved s) { stored->append(s); };
    std::exception_ptr failure;
    try {
        co_await EmployeeWrite::save(d, created, saved);
    } catch (...) {
        failure = std::current_exception();
    }
    // An edit that fails is rethrown even if some of its parts were stored. Only a creation whose
    // Record part went through becomes a half save, such as one with Record and Pin stored but the
    // password refused.
    if (failure) {
        // Nothing new stands on the back end: the form keeps every input and
        // shows the failure as it is.
        if (!self || !creating || !stored->contains(EmployeeWrite::Saved::Record))
            std::rethrow_exception(failure);
        // The newcomer exists now: the sheet goes on as that person's, and
        // its next save completes the same record.
        if (auto *title = findChild<QLabel *>(QStringLiteral("sheetTitle")))
            title->setText(d.name.trimmed());
        co_return halfSaved(d, *stored, errorText(failure));
    }
    // Told on the context, which was copied before the wait, because the sheet itself may be gone
    // by now.
    sayOn(context, creating ? QStringLiteral("Сотрудник добавлен") : QStringLiteral("Сохранено"));
    co_return std::nullopt;
}

Refusal EmployeeSheet::halfSaved(const EmployeeDraft &d, const QList<EmployeeWrite::Saved> &stored, const QString &failure)
{
    using EmployeeWrite::Saved;
    // Called only once the record is stored, so what travels with it, the name, phones and role,
    // is listed as kept without looking in stored.
    QStringList kept{QStringLiteral("имя")};
    const bool phone = !d.phone.trimmed().isEmpty();
    const bool phone2 = !d.phone2.trimmed().isEmpty();
    if (phone || phone2)
        kept << (phone && phone2 ? QStringLiteral("телефоны") : QStringLiteral("телефон"));
    kept << QStringLiteral("роль");
    QStringList lost;
    QString field;
    // A part that was not asked for is in neither list. The first lost part with a key decides the
    // field. With password and PIN asked, no phones and Record and Pin stored, kept is "имя, роль,
    // PIN", lost is "вход по паролю" and the field is "login".
    const auto part = [&](bool asked, Saved what, const QString &name, const QString &key) {
        if (!asked)
            return;
        if (stored.contains(what)) {
            kept << name;
        } else {
            lost << name;
            if (field.isEmpty())
                field = key;
        }
    };
    part(!d.password.isEmpty(), Saved::Password, QStringLiteral("вход по паролю"), QStringLiteral("login"));
    part(!d.pin.isEmpty(), Saved::Pin, QStringLiteral("PIN"), QStringLiteral("pin"));
    // The photo has no key, so when it alone is lost the refusal points to no field.
    part(d.photo.has_value(), Saved::Photo, QStringLiteral("фото"), QString());
    // Both values go in with one arg call, so a name that itself contains "%2" is left as typed.
    QString text = QStringLiteral("Сотрудник «%1» добавлен, сохранено: %2").arg(d.name.trimmed(), kept.join(QStringLiteral(", ")));
    if (!lost.isEmpty())
        text += QStringLiteral(". Не сохранено: ") + lost.join(QStringLiteral(", "));
    return Refusal(text + QStringLiteral(" — ") + failure, field);
}

QCoro::Task<> EmployeeSheet::removePin()
{
    if (!_record)
        co_return;
    // The form is held from the press: one question, one removal, no save meanwhile.
    const Press press(this);
    if (!press)
        co_return;
    // A copy, as the name is still needed for the message after the host has been told to finish.
    const Employee record = *_record;
    ConfirmAsk ask;
    ask.title = QStringLiteral("Удалить PIN у %1?").arg(nameGenitive(record.name));
    // The question depends on what is left to sign in with: a person with a password keeps that
    // way in, one without is locked out until given a new PIN or password.
    ask.text = record.hasPassword
                   ? QStringLiteral("Сотрудник пропадёт из списка входа по PIN и будет входить логином и паролем.")
                   : QStringLiteral("У сотрудника нет логина и пароля — после удаления PIN он не сможет войти, "
                                    "пока вы не зададите новый PIN или пароль.");
    ask.yes = QStringLiteral("Удалить PIN");
    ask.yesKey = QStringLiteral("removePinYes");
    ask.noKey = QStringLiteral("removePinNo");
    ask.danger = true;
    const QPointer<EmployeeSheet> self(this);
    const ConfirmAnswer answer = co_await askConfirm(this, ask);
    if (!self || !answer.yes)
        co_return;
    // The sheet may have begun to close while the question stood; the removal is then dropped
    // although the answer was yes.
    if (SheetHost *host = SheetHost::of(this); host && host->closing())
        co_return;
    const QPointer<QWidget> context = _context;
    try {
        co_await EmployeeWrite::removePin(record.id);
    } catch (...) {
        const QString text = errorText(std::current_exception());
        // The sheet stays open with the error shown; if it is gone, the failure ends here without
        // a message.
        if (self)
            showError(text);
        co_return;
    }
    if (!self)
        co_return;
    // The PIN is already removed at this point. With the host missing or closing, there is just
    // nothing left to finish, and no message is shown.
    if (SheetHost *host = SheetHost::of(this); host && !host->closing()) {
        host->finish(true);
        sayOn(context, QStringLiteral("PIN удалён — ") + record.name);
    }
}

QCoro::Task<> editEmployee(QWidget *context, std::optional<Employee> record)
{
    if (!context)
        co_return;
    // Whatever the sheet did (a save, a document, a removed PIN), the list reads
    // afresh, keeping its rows meanwhile.
    co_await runForm(context, new EmployeeSheet(std::move(record), context));
    staffProvider().refresh();
}

namespace {

// Every opening reads the list afresh, so a name changed since shows. The
// press is held per person while reading: a second one meanwhile would stack
// a second sheet over the first.
QCoro::Task<> openById(QWidget *page, qint64 id)
{
    if (!page)
        co_return;
    const QPointer<QWidget> context(page);
    // The key holds the id, "employee:17" for 17, so different people do not block each other. The
    // press is moved into loadForm below and must not be used here after that.
    Press press(page, QStringLiteral("employee:") + QString::number(id));
    // A coroutine lambda reads its captures from the lambda object, so load is a named local that
    // lives in this frame until the wait below is over.
    const std::function<QCoro::Task<Employee>()> load = [id]() -> QCoro::Task<Employee> {
        const std::optional<Employee> found = co_await EmployeeWrite::findEmployee(id);
        // An absent employee is turned into an error, so it leaves load the same way as a failed
        // request and no empty record reaches the sheet.
        if (!found)
            throw ApiError(QStringLiteral("Сотрудник не найден"), 404);
        co_return *found;
    };
    // Set when make builds a sheet, so the list is refreshed only if one was opened. It is shared
    // because make captures by value and has to change what this coroutine reads later.
    const auto opened = std::make_shared<bool>(false);
    const auto make = [context, opened](Employee record) -> QWidget * {
        *opened = true;
        return new EmployeeSheet(std::move(record), context);
    };
    co_await loadForm<Employee>(context, std::move(press), load, make);
    if (*opened)
        staffProvider().refresh();
}

// The value itself carries nothing: its initialiser runs with the program's static set-up and puts
// the opener by id in place. The order of such set-up between source files is not fixed, so
// nothing here may lean on another file's run-time initialised globals.
const bool registered = [] {
    registerEmployeeSheetById([](QWidget *context, qint64 id) {
        runReported(openById(context, id), QStringLiteral("карточка сотрудника"));
    });
    return true;
}();

} // namespace
