/*
 * Turns the club's call key into a link and into shortcut files for the guests' PCs. The
 * constructor starts fetch(), which ends in showKey() or showError(); both append a block to
 * _column and make the widget visible. Each link is built by CallShortcut::linkFor() from the
 * stored _key, so the button handlers do nothing until a key has arrived. downloadCommon() and
 * downloadTyped() choose a place and a file name, and download() does the saving and reports the
 * outcome in a toast.
 */
#include "screens/calls/call_shortcut.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "core/errors.h"
#include "core/platform.h"
#include "core/run_reported.h"
#include "core/theme.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/page_blocks.h"
#include "widgets/text_style.h"
#include "widgets/toast.h"
#include "widgets/wrap_layout.h"
#include "widgets/write_run.h"

CallShortcutBlock::CallShortcutBlock(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("callShortcut"));
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    // Nothing until the key or its failure arrives.
    setVisible(false);
    // Started last: a fetch that finishes without suspending runs showKey() right here, so _column
    // must exist and the hiding above must already be done, or it would undo the showing.
    runReported(fetch(), QStringLiteral("ключ вызова"));
}

QCoro::Task<> CallShortcutBlock::fetch()
{
    // The page may be closed while the key is on its way. The guard is tested after the wait, so
    // neither branch touches a destroyed block.
    const QPointer<CallShortcutBlock> self(this);
    try {
        const CallKey key = co_await loadCallKey();
        if (self)
            self->showKey(key);
    } catch (...) {
        if (self)
            self->showError(errorText(std::current_exception()));
    }
}

// _key and _field stay empty on this path, so the public download and trial methods return early
// even when called from outside.
void CallShortcutBlock::showError(const QString &error)
{
    auto *block = new Block(QStringLiteral("Ярлык «Позвать оператора»"));
    block->setObjectName(QStringLiteral("callShortcutError"));
    block->addWidget(textLabel(QStringLiteral("Не удалось получить ключ: ") + error, Tl::Text::body, {.wrap = true}));
    _column->addWidget(block);
    setVisible(true);
}

void CallShortcutBlock::showKey(const CallKey &key)
{
    // Kept even when the key proves unusable below: download() and tryAsPc18() ask linkFor() again
    // and stop when it gives nothing.
    _key = key;
    auto *block = new Block(QStringLiteral("Ярлык «Позвать оператора» для игровых ПК"),
                            QStringLiteral("Один файл на все компьютеры: номер ПК берётся из имени компьютера (PC18 → 18). "
                                           "Положите его на рабочий стол образа (CCBoot) — гость нажимает, здесь появляется "
                                           "«🔔 ПК 18 зовёт»."));
    // The link for any PC doubles as the test of the key. Without it the block ends at the red
    // note, with no link, field or buttons.
    const std::optional<QString> common = CallShortcut::linkFor(key, CallShortcut::anyPc);
    if (!common) {
        // A key that could run commands on the guests' PCs makes no file.
        auto *bad = textLabel(QStringLiteral("Ключ вызова с сервера содержит недопустимые символы — ярлык не создаётся. "
                                             "Обратитесь в поддержку."),
                              Tl::Text::body.withColor(Tl::red), {.wrap = true});
        bad->setObjectName(QStringLiteral("callKeyBad"));
        block->addWidget(bad);
        _column->addWidget(block);
        setVisible(true);
        return;
    }
    auto *link = new QLineEdit(*common);
    link->setObjectName(QStringLiteral("callLink"));
    link->setReadOnly(true);
    // Shows the beginning of a long link; the cursor would otherwise sit at the end and scroll the
    // text there.
    link->setCursorPosition(0);
    block->addWidget(link);
    // A notice only: the link and the files are offered all the same.
    if (!key.clubIps) {
        auto *warn = textLabel(QStringLiteral("Сеть клуба не задана на сервере — вызов примут с любого адреса, у кого есть ссылка."),
                               Tl::Text::label.withColor(Tl::amber), {.wrap = true});
        warn->setObjectName(QStringLiteral("callNoIps"));
        block->addWidget(warn);
    }
    auto *buttons = new QWidget;
    auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item);
    buttons->setLayout(wrap);
    BtnLook primary;
    primary.primary = true;
    auto *download = new Btn(QStringLiteral("Скачать ярлык (Позвать оператора.cmd)"), [this] { downloadCommon(); }, primary);
    download->setObjectName(QStringLiteral("callDownload"));
    wrap->addWidget(download);
    auto *tryIt = new Btn(QStringLiteral("Проверить как ПК 18"), [this] { tryAsPc18(); });
    tryIt->setObjectName(QStringLiteral("callTry"));
    wrap->addWidget(tryIt);
    block->addWidget(buttons);
    block->addWidget(hintLabel(QStringLiteral("Для отдельного компьютера (не из образа или в имени нет номера) — ярлык с "
                                              "номером или именем внутри («Директор», «VIP-зал»):")));
    auto *one = new QWidget;
    auto *oneWrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item);
    one->setLayout(oneWrap);
    auto *field = new FloatingField(QStringLiteral("№ ПК или имя"));
    field->setObjectName(QStringLiteral("callPlace"));
    field->setMaxLength(30);
    field->setMinimumWidth(Tl::searchWidth);
    // Set only on the path with a usable key, which is why downloadTyped() tests it first.
    _field = field;
    oneWrap->addWidget(field);
    auto *downloadOne = new Btn(QStringLiteral("Скачать ярлык для этого ПК"), [this] { downloadTyped(); });
    downloadOne->setObjectName(QStringLiteral("callDownloadOne"));
    oneWrap->addWidget(downloadOne);
    block->addWidget(one);
    _column->addWidget(block);
    setVisible(true);
}

void CallShortcutBlock::downloadCommon() { download(CallShortcut::anyPc, CallShortcut::commonFileName()); }

void CallShortcutBlock::downloadTyped()
{
    if (!_field)
        return;
    // The entry holds a refusal, a PC number or a name. The refusal is tested first, so the number
    // and the name are read only from accepted text.
    const CallShortcut::Entry entry = CallShortcut::entryOf(_field->text());
    if (!entry.refusal.isEmpty()) {
        sayOn(this, entry.refusal);
        return;
    }
    // A number wins over a name: pc = 18 gives pcPlace(18) and pcFileName(18), and without a
    // number both come from the name.
    if (entry.pc)
        download(CallShortcut::pcPlace(*entry.pc), CallShortcut::pcFileName(*entry.pc));
    else
        download(CallShortcut::namePlace(entry.name), CallShortcut::nameFileName(entry.name));
}

void CallShortcutBlock::tryAsPc18()
{
    if (!_key)
        return;
    // Builds the same link a file for PC 18 would carry. An unusable key ends silently here, as
    // showKey() has already put up its note; only a browser that did not open gets a toast.
    if (const auto link = CallShortcut::linkFor(*_key, CallShortcut::pcPlace(18)))
        if (!Platform::urls().open(QUrl(*link)))
            sayOn(this, QStringLiteral("Браузер не открылся"));
}

void CallShortcutBlock::download(const QString &place, const QString &fileName)
{
    if (!_key)
        return;
    // The link is made anew for each place, since the place is part of it.
    const std::optional<QString> link = CallShortcut::linkFor(*_key, place);
    if (!link)
        return;
    const QString folder = CallShortcut::downloadsFolder();
    const CallShortcut::Saved saved = CallShortcut::save(folder, *link, fileName);
    // File opens the folder after the toast, Copied has to name the file because the user creates
    // it by hand, and Failed passes on the reason.
    switch (saved.kind) {
    case CallShortcut::Saved::Kind::File:
        sayOn(this, QStringLiteral("Сохранено в «Загрузки»: ") + fileName);
        Platform::urls().open(QUrl::fromLocalFile(folder));
        break;
    case CallShortcut::Saved::Kind::Copied:
        sayOn(this, QStringLiteral("Текст ярлыка скопирован — сохраните его в файл ") + fileName);
        break;
    case CallShortcut::Saved::Kind::Failed:
        sayOn(this, QStringLiteral("Не удалось сохранить ярлык: ") + saved.error);
        break;
    }
}
