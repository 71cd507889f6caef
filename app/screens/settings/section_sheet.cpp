/*
 * Builds the form for one area of the settings and saves it. The constructor picks the fields by
 * the section's key, through helpers that enter each typed field in _fields under its settings
 * key, and hands save() to the base form as the submit action. Switches write straight into the
 * working copy _v, while typed text stays in its field until save() gathers it and passes it to
 * collectSettings() together with _v. The whole of _v is then sent, with the values of the other
 * areas as they were when the sheet was made.
 */
#include "screens/settings/section_sheet.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/data/club_settings.h"
#include "core/theme.h"
#include "screens/settings/langame_panel.h"
#include "screens/settings/settings_switch.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"
#include "widgets/wrap_layout.h"

namespace {

// Wide enough for "10 000" in the field's own figures.
constexpr int kQuickWidth = 150;

// One switch of the payment methods area. The key is what goes into methodsOff when the switch is
// off.
struct MethodRow {
    QString key;
    QString title;
    QString subtitle;
};

// The order here is the order of the switches on the sheet. The list is built on the first call
// and kept, so the returned reference stays good.
const QList<MethodRow> &methodRows()
{
    static const QList<MethodRow> rows{
        {SettingsMethod::cash, QStringLiteral("Наличные"), QStringLiteral("Оплата наличными в кассу")},
        {SettingsMethod::pos, QStringLiteral("POS-терминал"), QStringLiteral("Карта или QR через POS-терминал на кассе")},
        {SettingsMethod::freedom, QStringLiteral("Freedom"), QStringLiteral("QR, перевод, терминал Freedom")},
        {SettingsMethod::langame, QStringLiteral("Langame (с баланса)"), QStringLiteral("Списание с баланса гостя в Langame")},
    };
    return rows;
}

// Gives both the first subtitle and the one after each toggle, so the two cannot differ in
// wording.
QString accLine(bool on)
{
    return on ? QStringLiteral("Включён — в меню есть «1С», приход каждой смены делится по платежам и конвертам")
              : QStringLiteral("Выключен — «1С» нет в меню, приход по суткам не делится");
}

} // namespace

// A key that matches none of the tests gets the last title. The constructor's final else treats
// such a key the same way, so a new area needs a branch in both places.
QString SettingsSectionSheet::titleFor(const QString &section)
{
    if (section == SettingsTile::club)
        return QStringLiteral("Клуб");
    if (section == SettingsTile::shift)
        return QStringLiteral("Смена и касса");
    if (section == SettingsTile::topup)
        return QStringLiteral("Пополнение ПК");
    if (section == SettingsTile::methods)
        return QStringLiteral("Способы оплаты");
    if (section == SettingsTile::deposit)
        return QStringLiteral("Депозит");
    if (section == SettingsTile::security)
        return QStringLiteral("Безопасность");
    if (section == SettingsTile::acc)
        return QStringLiteral("1С — бухгалтерия");
    return QStringLiteral("Langame");
}

// titleFor() has to be static: the base is built with its result before this object's own members
// exist. The settings argument is not kept, so what later steps need of it, the owner flag and the
// values, is copied here.
SettingsSectionSheet::SettingsSectionSheet(const QString &section, const ClubSettings &settings, QWidget *parent)
    : SheetForm(titleFor(section), QStringLiteral("Сохранить"), parent), _section(section), _owner(settings.isOwner),
      _v(settings.values)
{
    setObjectName(QStringLiteral("settingsSheet_") + section);
    setSubmitKey(QStringLiteral("settingsSave"));
    if (section == SettingsTile::club) {
        addText(QStringLiteral("clubName"), QStringLiteral("Название *"), _v.clubName, true);
        addText(QStringLiteral("address"), QStringLiteral("Адрес"), _v.address, false);
        addText(QStringLiteral("phone"), QStringLiteral("Телефон"), _v.phone, false);
        // Takes back the field that addText() has just entered under "phone", so this line must
        // stay after that call; before it the lookup would give a null pointer.
        _fields.value(QStringLiteral("phone"))->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    } else if (section == SettingsTile::shift) {
        addMoney(QStringLiteral("defaultOpeningCash"), QStringLiteral("Остаток на начало по умолчанию"), _v.defaultOpeningCash);
        addMoney(QStringLiteral("allowedDiff"), QStringLiteral("Допустимое расхождение"), _v.allowedDiff);
        addField(hintLabel(QStringLiteral("Больше — нужен комментарий при закрытии")));
        // The lambda writes to _v at once. Switches are not in _fields, so save() would not find
        // the value in any other way.
        addSwitch(QStringLiteral("setf_requireChecklist"), QStringLiteral("Чек-лист обязателен"),
                  QStringLiteral("Смену нельзя закрыть, пока не отмечены все пункты проверки"), _v.requireChecklist == true,
                  [this](bool on) { _v.requireChecklist = on; });
        addNumber(QStringLiteral("wagePercent"), QStringLiteral("Процент от выручки к ЗП, %"), _v.wagePercent,
                  QStringLiteral("Добавляется к ставке кассира и оператора при закрытии смены (клинеру — только ставка). "
                                 "Заработает вместе с зарплатой в Orvo Bank."));
    } else if (section == SettingsTile::topup) {
        addNumber(QStringLiteral("pcCount"), QStringLiteral("Количество ПК в клубе"), _v.pcCount);
        auto *quick = new QWidget;
        auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, quick);
        wrap->setContentsMargins(0, 0, 0, 0);
        const QList<qint64> amounts = _v.quickAmounts.value_or(QList<qint64>{});
        // There are five fields whatever the length of the list. With two stored amounts, fields 0
        // and 1 show them, and fields 2 to 4 are filled from std::nullopt.
        for (int i = 0; i < 5; ++i) {
            auto *f = new MoneyField;
            f->setFixedWidth(kQuickWidth);
            f->setText(settingsMoneyText(i < amounts.size() ? std::optional<qint64>(amounts.at(i)) : std::nullopt));
            wrap->addWidget(f);
            // The five fields enter the form as one labelled block without a key, so each is bound
            // here to a key of its own.
            const QString key = QStringLiteral("quick%1").arg(i);
            _fields.insert(key, f);
            bindField(key, f);
        }
        addField(labelledField(QStringLiteral("Быстрые суммы пополнения"), quick));
    } else if (section == SettingsTile::methods) {
        setSubtitle(QStringLiteral("Kaspi (гость платит сам через приложение LanGame и с компьютера) приходит из Langame "
                                   "автоматически — его не выключить."));
        for (const MethodRow &m : methodRows()) {
            const QString key = m.key;
            // The list holds the methods that are turned off, so a switch starts on when its key
            // is absent from it.
            addSwitch(QStringLiteral("setm_") + key, m.title, m.subtitle, !_v.methodsOff.contains(key), [this, key](bool on) {
                // Removing the key before any append keeps it in the list at most once: off, on
                // and off again leaves one entry, and so does a list that came with the key twice.
                _v.methodsOff.removeAll(key);
                if (!on)
                    _v.methodsOff << key;
            });
        }
    } else if (section == SettingsTile::deposit) {
        setSubtitle(QStringLiteral("Сколько гость может оставить на депозит. Пусто — без ограничения"));
        addMoney(QStringLiteral("depositMin"), QStringLiteral("Депозит от"), _v.depositMin);
        addMoney(QStringLiteral("depositMax"), QStringLiteral("Депозит до"), _v.depositMax);
        addField(hintLabel(QStringLiteral("Кассир не откроет депозит меньше «от» и больше «до». Когда депозит кончается, "
                                          "записать сверх него нельзя — программа предложит открыть гостю счёт.")));
    } else if (section == SettingsTile::security) {
        addCount(QStringLiteral("pinAttempts"), QStringLiteral("Попыток ввода PIN"), _v.pinAttempts);
        addCount(QStringLiteral("pinLockMinutes"), QStringLiteral("Блокировка после ошибок, мин"), _v.pinLockMinutes);
        addCount(QStringLiteral("autoLogoutMinutes"), QStringLiteral("Автовыход при бездействии, мин"), _v.autoLogoutMinutes,
                 QStringLiteral("Компьютер вернётся на экран PIN-входа. На телефонах автовыхода нет — вход держится всю "
                                "смену."));
    } else if (section == SettingsTile::acc) {
        std::function<void(bool)> change;
        // Only the owner gets a handler. For anyone else change stays empty and _v.accEnabled is
        // saved with the value it came with.
        if (_owner)
            change = [this](bool on) { _v.accEnabled = on; };
        SettingsSwitch *sw = addSwitch(QStringLiteral("setf_accEnabled"), QStringLiteral("Раздел «1С»"), accLine(_v.accEnabled == true),
                       _v.accEnabled == true, change);
        QPointer<SettingsSwitch> row(sw);
        // The subtitle follows the button's own signal and not change, which is empty for a person
        // who is not the owner.
        connect(sw, &QAbstractButton::toggled, this, [row](bool on) {
            if (row)
                row->setSubtitle(accLine(on));
        });
    } else {
        // Here the handler is made for everyone, and the panel drops it when its canSwitch
        // argument, given as _owner, is false.
        std::function<void(bool)> change = [this](bool on) { _v.langameOn = on; };
        addField(new LangamePanel(settings.langame, _v.langameOn == true, _owner, change));
    }
    // The form learns the outcome from the coroutine's result: a Refusal when a check failed,
    // std::nullopt when the save went through.
    setOnSubmit([this] { return save(); });
}

// An unset value is shown as empty text. The field itself goes into the form, so addField() can
// take the key and no bindField() is needed, unlike in the helpers that wrap their field in a box.
void SettingsSectionSheet::addText(const QString &key, const QString &label, const std::optional<QString> &value, bool named)
{
    auto *f = new FloatingField(label);
    if (named)
        f->setObjectName(QStringLiteral("setf_") + key);
    f->setText(value.value_or(QString()));
    _fields.insert(key, f);
    addField(f, key);
}

void SettingsSectionSheet::addCount(const QString &key, const QString &label, std::optional<double> value,
                                    const QString &hint)
{
    // A count keeps what was typed and says under it what is wrong, the
    // range in the words the save refuses it with.
    auto *f = new IntField(label, QStringLiteral("setf_") + key);
    // A key may have no range; the field then keeps the limits it was made with.
    if (const auto range = settingsCountRange(key))
        f->setRange(range->min, range->max, range->refusal);
    addNumberField(key, f, value, hint);
}

void SettingsSectionSheet::addNumber(const QString &key, const QString &label, std::optional<double> value,
                                     const QString &hint)
{
    auto *f = new FloatingField(label);
    f->setObjectName(QStringLiteral("setf_") + key);
    f->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // The pattern limits the characters, not the number: "1.2.3", a lone "-" and an empty field
    // all match it. The text that save() reads from here may therefore still not be a number.
    f->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.,]*")), f));
    addNumberField(key, f, value, hint);
}

void SettingsSectionSheet::addNumberField(const QString &key, FloatingField *f, std::optional<double> value,
                                          const QString &hint)
{
    f->setText(settingsNumberText(value));
    _fields.insert(key, f);
    // Without a hint the field goes into the form directly with its key. With one, the form gets a
    // box that holds the field and the note, so bindField() has to tie the key to the field
    // inside.
    if (hint.isEmpty()) {
        addField(f, key);
        return;
    }
    auto *box = new QWidget;
    auto *column = plainColumn(box, Tl::Gap::note);
    column->addWidget(f);
    column->addWidget(hintLabel(hint));
    addField(box);
    bindField(key, f);
}

// The label is drawn by a wrapper around the field, so the form gets the wrapper and bindField()
// ties the key to the field itself.
void SettingsSectionSheet::addMoney(const QString &key, const QString &label, std::optional<qint64> value)
{
    MoneyField::Options options;
    options.fieldKey = QStringLiteral("setf_") + key;
    auto *f = new MoneyField(options);
    f->setText(settingsMoneyText(value));
    _fields.insert(key, f);
    addField(labelledField(label, f));
    bindField(key, f);
}

// The switch is not entered in _fields; its value travels through change alone. An empty change is
// allowed, and the constructor passes one for the 1C switch when the person is not the owner.
SettingsSwitch *SettingsSectionSheet::addSwitch(const QString &key, const QString &title, const QString &subtitle, bool on,
                                                std::function<void(bool)> change)
{
    auto *sw = new SettingsSwitch(key, title, on, std::move(change));
    sw->setSubtitle(subtitle);
    addField(sw);
    return sw;
}

// A failure thrown by putSettings() is not caught here: it passes through to whoever awaits the
// save, and the toast is skipped.
QCoro::Task<std::optional<Refusal>> SettingsSectionSheet::save()
{
    // The sheet may be gone by the time the PUT ends, so after the await only self and locals are
    // used.
    QPointer<SettingsSectionSheet> self(this);
    SettingsTexts texts;
    // Holds the texts of the open area only, as no other fields were made. A field that has been
    // destroyed is left out and not passed as empty text. QHash has no fixed order, so the order
    // of the checks cannot come from this loop.
    for (auto it = _fields.constBegin(); it != _fields.constEnd(); ++it)
        if (it.value())
            texts.insert(it.key(), it.value()->text());
    // Comes before the request, so a refused form sends nothing and the refusal goes back to the
    // form.
    if (auto refused = collectSettings(_section, texts, _v))
        co_return refused;
    const QStringList changed = co_await putSettings(_v, _owner);
    if (self)
        toast(self, settingsSavedText(changed));
    co_return std::nullopt;
}
