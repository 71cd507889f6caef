/*
 * Builds the form for putting money into an envelope, taking it out, or starting a new one. The
 * fields write each change into _draft, and send checks that draft against the envelopes and the
 * free sum copied when the sheet opened, then posts it. The draft's client id names one booking:
 * it stays the same through a refused or failed try and is replaced once the post has gone
 * through.
 */
#include "screens/orvobank/ob_env_sheet.h"

#include <QPointer>

#include "core/formats.h"
#include "screens/orvobank/ob_parts.h"
#include "widgets/form_fields.h"
#include "widgets/money_field.h"
#include "widgets/text_style.h"

namespace {

// The constructor calls this twice, for the title and for _draft; each call makes its own id, and
// only the one in _draft is posted. Direction is reduced to a sign: -5 gives -1, while 0 and 3
// give 1.
ObEnvDraft envDraft(const QString &name, int direction)
{
    ObEnvDraft d;
    d.given = name;
    d.direction = direction < 0 ? -1 : 1;
    d.clientId = newClientId();
    return d;
}

} // namespace

ObEnvSheet::ObEnvSheet(const ObState &state, const QString &name, int direction, QWidget *parent)
    : SheetForm(obDrawable(obEnvTitle(envDraft(name, direction)), Tl::Text::sheetTitle.font()),
                QStringLiteral("Сохранить"), parent),
      _draft(envDraft(name, direction)), _envelopes(state.envelopes), _free(obEnvFree(state))
{
    setObjectName(QStringLiteral("obEnvSheet"));
    setSubmitKey(QStringLiteral("obEnvSubmit"));
    if (_draft.isNew()) {
        auto *field = new FloatingField(QStringLiteral("Название *"));
        field->setObjectName(QStringLiteral("obEnvName"));
        field->setPlaceholderText(QStringLiteral("Например: Аренда, Налоги, Зарплата"));
        field->setMaxLength(60);
        connect(field, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.name = t; });
        addField(field, QStringLiteral("name"));
        addField(new FieldLabel(QStringLiteral("Цель — сколько нужно накопить")));
        MoneyField::Options o;
        o.fieldKey = QStringLiteral("obEnvTarget");
        auto *target = new MoneyField(o);
        connect(target, &MoneyField::changed, this, [this](const QString &t) { _draft.target = t; });
        addField(target, QStringLiteral("target"));
    }
    addField(new FieldLabel(_draft.isNew() ? QStringLiteral("Положить сразу") : QStringLiteral("Сумма *")));
    MoneyField::Options o;
    o.fieldKey = QStringLiteral("obEnvAmount");
    o.autofocus = !_draft.isNew();
    auto *amount = new MoneyField(o);
    connect(amount, &MoneyField::changed, this, [this](const QString &t) { _draft.amount = t; });
    addField(amount, QStringLiteral("amount"));
    for (const ObEnvelope &e : _envelopes)
        if (e.name == name && !name.isEmpty())
            addField(hintLabel(QStringLiteral("Сейчас в конверте ") + money(e.amount), QStringLiteral("obEnvNow")));
    addField(hintLabel(QStringLiteral("Деньги остаются в своих кошельках — конверт только отмечает, что они уже заняты.")));
    setOnSubmit([this] { return send(); });
    // Asked after a lost answer: the envelopes behind show what was booked.
    setOnDoubt([] { orvoBankProvider().refresh(); });
}

QCoro::Task<std::optional<Refusal>> ObEnvSheet::send()
{
    if (auto refused = obEnvCheck(_draft, _envelopes, _free))
        co_return refused;
    // The sheet may be destroyed while the post is awaited, so the draft is posted from a local
    // copy and _draft is touched afterwards only if the sheet still stands.
    QPointer<ObEnvSheet> self(this);
    const ObEnvDraft draft = _draft;
    co_await postObEnv(draft);
    if (self)
        _draft.clientId = newClientId(); // booked: the next move is another
    co_return std::nullopt;
}
