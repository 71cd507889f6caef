/*
 * Collects what an operator enters about a breakdown or a hall round into a draft and posts it.
 * The constructors connect the inputs' change signals to _draft, so save() works from the draft
 * and reads no widgets. Submitting runs save(): it checks the draft, posts a copy, renews the
 * client id, runs the caller's callback and shows a confirmation. The two free functions at the
 * end build a form and hand it to runForm.
 */
#include "screens/hall/hall_forms.h"

#include "core/formats.h"
#include "widgets/form_fields.h"
#include "widgets/form_steps.h"
#include "widgets/photo_field.h"
#include "widgets/sheet.h"
#include "widgets/write_run.h"

const QStringList &IssueForm::chips()
{
    static const QStringList list{QStringLiteral("Мышь"),          QStringLiteral("Клавиатура"), QStringLiteral("Наушники"),
                                  QStringLiteral("Монитор"),       QStringLiteral("Не включается"),
                                  QStringLiteral("Интернет"),      QStringLiteral("Игра не запускается")};
    return list;
}

// Matches on the exact text from chips(), so rewording one of the two exceptions there means
// rewording it here as well, or it gains the tail. "Мышь" becomes "Мышь — не работает", while
// "Интернет" stays as it is.
QString IssueForm::chipText(const QString &chip)
{
    if (chip == QStringLiteral("Не включается") || chip == QStringLiteral("Интернет"))
        return chip;
    return chip + QStringLiteral(" — не работает");
}

IssueForm::IssueForm(QWidget *context, std::function<void()> onDone, std::optional<int> pc, QWidget *parent)
    : SheetForm(QStringLiteral("🔧 Поломка") + (pc ? QStringLiteral(" · ПК ") + pc2(*pc) : QString()),
                QStringLiteral("Сообщить о поломке"), parent),
      _context(context), _onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("issueForm"));
    setSubtitle(QStringLiteral("Висит у всех, пока не нажмут «Починили»"));
    setSubmitKey(QStringLiteral("issueSubmit"));
    _draft.clientId = newClientId();
    // A given PC goes into the draft as text, just as the typed field would put it there, so
    // issueCheck() sees one kind of value: 12 becomes "12".
    if (pc) {
        _draft.pc = QString::number(*pc);
    } else {
        // Kept as typed: a figure that is no PC number says so under it.
        auto *pcField = new IntField(QStringLiteral("Номер ПК *"), QStringLiteral("issuePc"));
        connect(pcField, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.pc = t; });
        addField(pcField, QStringLiteral("pc"));
    }
    auto *text = namedField(QStringLiteral("Что сломалось *"), QStringLiteral("issueText"), {},
                            QStringLiteral("Например: не работает левая кнопка мыши"));
    // The limit holds for chip texts too, since they pass through this field.
    text->setMaxLength(160);
    PickChips::Options options;
    for (const QString &c : chips())
        options << qMakePair(QVariant(c), c);
    auto *quick = new PickChips(options, QVariant());
    quick->setObjectName(QStringLiteral("issueChips"));
    // A chip replaces the whole text, typed words included. It writes to the field and not to the
    // draft; the textChanged connection below carries the text on.
    connect(quick, &PickChips::picked, this, [text](const QVariant &v) { text->setText(chipText(v.toString())); });
    addField(quick);
    connect(text, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.text = t; });
    addField(text, QStringLiteral("text"));
    auto *photo = new PhotoField(QStringLiteral("📷 Сфотографировать"));
    photo->setObjectName(QStringLiteral("issuePhoto"));
    connect(photo, &PhotoField::changed, this, [this, photo] { _draft.photo = photo->photo(); });
    addField(photo);
    auto *off = new WrapCheck(QStringLiteral("Выключить ПК на карте (гостей туда не сажать)"));
    off->setObjectName(QStringLiteral("issueOff"));
    off->setChecked(true);
    connect(off, &QCheckBox::toggled, this, [this](bool on) { _draft.off = on; });
    addField(off);
    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<Refusal>> IssueForm::save()
{
    if (auto refused = issueCheck(_draft))
        co_return refused;
    // What is needed after the post is copied first: the form may close during the wait, and its
    // fields may change. The confirmation then names what was really sent.
    const IssueDraft draft = _draft;
    const QPointer<IssueForm> self(this);
    const QPointer<QWidget> context = _context;
    const std::function<void()> onDone = _onDone;
    // Throws on failure: the form shows the text and keeps this clientId.
    co_await postIssue(draft);
    // A form still open may submit again, and that is a new record with an id of its own. The
    // callback and the confirmation below run from local copies, so they work even when the form
    // is gone.
    if (self)
        _draft.clientId = newClientId();
    if (onDone)
        onDone();
    sayOn(context, QStringLiteral("Записано: ПК ") + pc2(issuePc(draft)) + QStringLiteral(" — ") + draft.text.trimmed());
    co_return std::nullopt;
}

RoundForm::RoundForm(QWidget *context, const QStringList &items, std::function<void()> onDone, QWidget *parent)
    : SheetForm(QStringLiteral("🚶 Обход зала"), QStringLiteral("✓ Обход сделан"), parent),
      _context(context), _onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("roundForm"));
    setSubtitle(QStringLiteral("Отметьте, что проверили"));
    setSubmitKey(QStringLiteral("roundSubmit"));
    _draft.clientId = newClientId();
    _draft.items = items;
    // The draft stores ticks as positions in items, so the list and the boxes must keep the same
    // order. Ticking the first and third of three boxes leaves 0 and 2.
    for (int i = 0; i < items.size(); ++i) {
        auto *check = new WrapCheck(items.at(i));
        check->setObjectName(QStringLiteral("roundItem_") + QString::number(i));
        connect(check, &QCheckBox::toggled, this, [this, i](bool on) {
            if (on)
                _draft.ticked.insert(i);
            else
                _draft.ticked.remove(i);
        });
        addField(check);
    }
    auto *note = namedField(QStringLiteral("Комментарий"), QStringLiteral("roundNote"), {},
                            QStringLiteral("Например: в туалете нет бумаги — сказал кассиру"));
    connect(note, &QLineEdit::textChanged, this, [this](const QString &t) { _draft.note = t; });
    addField(note, QStringLiteral("note"));
    setOnSubmit([this] { return save(); });
}

QCoro::Task<std::optional<Refusal>> RoundForm::save()
{
    if (auto refused = roundCheck(_draft))
        co_return refused;
    // Same rule as in IssueForm::save(): after the wait, members are reached only behind the self
    // check.
    const RoundDraft draft = _draft;
    const QPointer<RoundForm> self(this);
    const QPointer<QWidget> context = _context;
    const std::function<void()> onDone = _onDone;
    co_await postRound(draft);
    if (self)
        _draft.clientId = newClientId();
    if (onDone)
        onDone();
    sayOn(context, QStringLiteral("Обход записан"));
    co_return std::nullopt;
}

void issueForm(QWidget *context, std::function<void()> onDone, std::optional<int> pc)
{
    runForm(context, new IssueForm(context, std::move(onDone), pc));
}

void roundForm(QWidget *context, const QStringList &items, std::function<void()> onDone)
{
    runForm(context, new RoundForm(context, items, std::move(onDone)));
}
