/*
 * Shows the platform's admin page: requests to connect a club, and the clubs already connected.
 * Two providers feed two separate AsyncViews; for each, a build method makes the container once
 * and a fill method clears and redraws its column from the last payload, kept in _requests or
 * _clubs. Approving or rejecting a request runs as a coroutine that asks for confirmation, writes
 * and, after an approval, opens a sheet with the new club's code. The page can close during either
 * wait, so the coroutines hold it weakly and check it before using it again.
 */
#include "screens/settings/clubs_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/data/redzone.h"
#include "core/platform.h"
#include "core/theme.h"
#include "core/wa_bill.h"
#include "screens/settings/settings_screen.h"
#include "widgets/async_view.h"
#include "widgets/btn.h"
#include "widgets/clear_layout.h"
#include "widgets/confirm_dialog.h"
#include "widgets/icons.h"
#include "widgets/kit_page.h"
#include "widgets/lazy_grid.h"
#include "widgets/pushed_page.h"
#include "widgets/sheet.h"
#include "widgets/skeleton.h"
#include "widgets/small_views.h"
#include "widgets/text_style.h"
#include "widgets/tl_card.h"
#include "widgets/toast.h"
#include "widgets/wrap_layout.h"
#include "widgets/write_run.h"
#include "core/run_reported.h"

namespace {

constexpr int kCountWidth = 160;
// Also the spacing of the columns, which fill() takes into account when it works out the larger
// gap under the count.
constexpr int kListGap = 12;
constexpr int kClubMinWidth = 280;
constexpr int kSkeletonLine = 20;
const TextStyle kCodeStyle{36, QFont::ExtraBold, Tl::bronze, 4};

QWidget *countCard(const QString &label, int number)
{
    auto *card = new TlCard;
    card->setObjectName(QStringLiteral("clubsCount"));
    card->setFixedWidth(kCountWidth);
    card->setPadding(Tl::Gap::card);
    card->body()->setSpacing(Tl::Gap::tight);
    card->body()->addWidget(textLabel(label, Tl::Text::mutedNote));
    auto *figure = textLabel(QString::number(number), Tl::Text::stateTitle);
    figure->setObjectName(QStringLiteral("clubsTotal"));
    card->body()->addWidget(figure);
    return card;
}

// The button shows the phone as given, and the tel link is made from it at the press. The phone is
// captured by value, so the button does not depend on the club or request it came from.
Btn *phoneButton(const QString &phone)
{
    BtnLook look;
    look.icon = QStringLiteral("call");
    auto *b = new Btn(phone, [phone] { Platform::urls().open(PlatformAdmin::telLink(phone)); }, look);
    return b;
}

// A name at the start and a grey mark at the end of one row.
QWidget *headRow(const QString &name, const QString &mark)
{
    auto *row = new QWidget;
    // The name takes the spare width and may wrap; the mark keeps its own width and stays level
    // with the first line.
    auto *h = plainRow(row, Tl::Gap::head);
    auto *title = textLabel(name, Tl::Text::lead, {.wrap = true});
    h->addWidget(title, 1);
    h->addWidget(textLabel(mark, Tl::Text::mutedNote), 0, Qt::AlignTop);
    return row;
}

// Joins the parts that are not empty, so a missing one leaves no double separator: {"A", "", "B"}
// gives "A · B", and all empty gives "". A part of spaces is not empty and is kept.
QString joined(const QStringList &parts)
{
    QStringList kept;
    for (const QString &p : parts)
        if (!p.isEmpty())
            kept << p;
    return kept.join(QStringLiteral(" · "));
}

QWidget *clubCard(const PlatformClub &c)
{
    auto *card = new TlCard;
    card->setObjectName(QStringLiteral("club_") + c.code);
    card->setPadding(Tl::Gap::card + Tl::Gap::tight);
    card->body()->setSpacing(Tl::Gap::note);
    card->body()->addWidget(headRow(c.name, QStringLiteral("код ") + c.code));
    // The words «директор» and «логин» are added only to a value that exists; otherwise the bare
    // word would not be empty and joined() would keep it.
    const QString line = joined({c.address,
                                 c.ownerName.isEmpty() ? QString() : QStringLiteral("директор ") + c.ownerName,
                                 c.ownerLogin.isEmpty() ? QString() : QStringLiteral("логин ") + c.ownerLogin});
    // Without an address, owner's name and login the line is left out, so the card has no blank
    // row.
    if (!line.isEmpty())
        card->body()->addWidget(textLabel(line, Tl::Text::label, {.wrap = true}));
    card->body()->addWidget(hintLabel(QStringLiteral("подключён ") + Red::ddmm(c.createdAt) + QStringLiteral(" · сотрудников ")
                                          + QString::number(c.staff) + QStringLiteral(" · смен ")
                                          + QString::number(c.shifts) + QStringLiteral(" · ") + PlatformAdmin::ago(c.lastSeen)));
    // The owner's phone wins and the club's own stands in when the owner has none. With neither,
    // the card has no call button.
    const QString phone = (c.ownerPhone.isEmpty() ? c.phone : c.ownerPhone).trimmed();
    if (!phone.isEmpty()) {
        auto *row = new QHBoxLayout;
        row->addWidget(phoneButton(phone));
        // The stretch keeps the button at its own width at the start of the row.
        row->addStretch(1);
        card->body()->addLayout(row);
    }
    return card;
}

// Has two outcomes: whatever is not approved reads as rejected. So it suits only requests that no
// longer wait, which is how fillRequests() calls it. An approved request without a code shows a
// dash in its place.
QString processedLine(const ClubRequest &r)
{
    if (r.approved())
        return QStringLiteral("подключён ") + Red::ddmm(r.decidedAt) + QStringLiteral(" · код ")
               + r.clubCode.value_or(QStringLiteral("—")) + QStringLiteral(" · ") + r.decidedBy;
    return QStringLiteral("отклонена ") + Red::ddmm(r.decidedAt) + QStringLiteral(" · ") + r.decidedBy;
}

} // namespace

// Opens the page over the given context. The refresh button and F5 both go to the static reload(),
// so neither needs a pointer to the screen, which is made last.
void openPlatformClubs(QWidget *context)
{
    auto *page = new PushedPage(context, QStringLiteral("Клубы Tillora"), QStringLiteral("platformClubsPage"));
    auto *refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("clubsRefresh"));
    refresh->setIcon(kitIcon(QStringLiteral("refresh"), Tl::text));
    refresh->setIconSize({22, 22});
    refresh->setToolTip(QStringLiteral("Обновить"));
    refresh->setAutoRaise(true);
    refresh->setCursor(Qt::PointingHandCursor);
    QObject::connect(refresh, &QToolButton::clicked, page, [] { PlatformClubsScreen::reload(); });
    page->addAction(refresh);
    // The desk's pull-to-refresh: F5 reads both lists again.
    readAgainOnF5(page, [] { PlatformClubsScreen::reload(); });
    page->setBody(new PlatformClubsScreen);
}

// Marks both lists stale together. Nothing is redrawn here: the views get the new payloads through
// the providers they were made with.
void PlatformClubsScreen::reload()
{
    clubRequestsProvider().invalidate();
    platformClubsProvider().invalidate();
}

// Each view is given two functions: the first builds the widget from a payload, the second takes
// later payloads into the widget already there. The second ignores its widget argument, because
// the build methods keep the container and its column in members.
PlatformClubsScreen::PlatformClubsScreen(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("platformClubsScreen"));
    auto *column = plainColumn(this);
    // The requests stand apart from the clubs: a failed read of them says so
    // above the clubs, never reads as no request waiting.
    _requestsView = AsyncView::make<ClubRequests>(
        &clubRequestsProvider(), [this](const ClubRequests &requests) { return buildRequests(requests); },
        [this](QWidget *, const ClubRequests &requests) {
            // The payload is stored before the fill, which reads the member and takes no argument;
            // the same goes for the clubs below.
            _requests = requests;
            fillRequests();
        });
    _requestsView->setLook(AsyncView::Look::Block);
    _requestsView->setErrorKey(QStringLiteral("requestsError"));
    _requestsView->setGapAfter(kListGap);
    _requestsView->setPlaceholder([] { return new Skeleton(kSkeletonLine); });
    column->addWidget(_requestsView);
    _view = AsyncView::make<PlatformClubs>(
        &platformClubsProvider(), [this](const PlatformClubs &clubs) { return build(clubs); },
        [this](QWidget *, const PlatformClubs &clubs) {
            _clubs = clubs;
            fill();
        });
    _view->setErrorKey(QStringLiteral("clubsError"));
    _view->setPlaceholder([]() -> QWidget * {
        auto *box = new QWidget;
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, Tl::Gap::apart, 0, 0);
        h->addWidget(new Spinner(28, Tl::bronze), 0, Qt::AlignHCenter);
        return box;
    });
    column->addWidget(_view);
}

// _column and _list have to be set before fill(): without _list it returns at once and the new
// container would stay empty.
QWidget *PlatformClubsScreen::build(const PlatformClubs &clubs)
{
    _clubs = clubs;
    auto *list = new QWidget;
    _column = plainColumn(list, kListGap);
    _list = list;
    fill();
    return list;
}

// Works as build() does, for the requests: the payload, the column and the box are stored first,
// then fillRequests() draws into them.
QWidget *PlatformClubsScreen::buildRequests(const ClubRequests &requests)
{
    _requests = requests;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("clubRequests"));
    _requestsColumn = plainColumn(box, kListGap);
    _requestsBox = box;
    fillRequests();
    return box;
}

// Redraws the whole column from _clubs, so it can run any number of times: what the last run added
// is cleared first.
void PlatformClubsScreen::fill()
{
    if (!_list || !_clubs)
        return;
    clearLayout(_column);
    // The count and the grid both use this one list, so the figure matches the cards below it.
    const QList<PlatformClub> clubs = PlatformAdmin::shownClubs(_clubs->clubs);

    _column->addWidget(countCard(QStringLiteral("Всего клубов"), int(clubs.size())), 0, Qt::AlignLeft);
    // The column already puts kListGap between two widgets, so only the remainder is added: if
    // Gap::block were 24, 12 from here and 12 from the column would make it up.
    _column->addSpacing(Tl::Gap::block - kListGap);

    if (clubs.isEmpty()) {
        auto *card = new TlCard;
        card->setObjectName(QStringLiteral("clubsNone"));
        card->body()->addWidget(textLabel(
            QStringLiteral("Пока ни один клуб не подключился. Клубы подключаются сами (на компьютере и Android — «Подключить "
                           "свой клуб») или по заявке с сайта ")
                + PlatformAdmin::connectPage() + QLatin1Char('.'),
            Tl::Text::mutedLabel, {.wrap = true}));
        _column->addWidget(card);
    }

    // The grid is added even when there are no clubs; it then has zero cards under the note.
    _grid = new LazyGrid(1, kClubMinWidth, kListGap);
    _grid->setObjectName(QStringLiteral("clubsGrid"));
    // The list is captured by value, so the grid can ask for a card by index after this method has
    // returned.
    _grid->setCards(int(clubs.size()), [clubs](int i) { return clubCard(clubs.at(i)); });
    _column->addWidget(_grid);
}

// Redraws the requests from _requests and _processedOpen: waiting ones as full cards with buttons,
// the rest folded into a single card. With no requests of either kind the column stays empty. It
// runs for a new payload and again when the folded card is toggled, so it clears the column first.
void PlatformClubsScreen::fillRequests()
{
    if (!_requestsBox || !_requests)
        return;
    clearLayout(_requestsColumn);
    QList<ClubRequest> waiting, done;
    // The conditional picks which list to append to. Each request lands in exactly one, and both
    // keep the payload's order.
    for (const ClubRequest &r : _requests->requests)
        (r.waiting() ? waiting : done) << r;
    if (!waiting.isEmpty()) {
        auto *heading = textLabel(QStringLiteral("Заявки с сайта · ") + QString::number(waiting.size()), Tl::Text::heading);
        heading->setObjectName(QStringLiteral("requestsHeading"));
        _requestsColumn->addWidget(heading);
        // The buttons' handlers hold the screen weakly and the request by value, so they do not
        // lean on the loop or on _requests, which a new read replaces.
        const QPointer<PlatformClubsScreen> self(this);
        for (const ClubRequest &r : waiting) {
            auto *card = new TlCard;
            card->setObjectName(QStringLiteral("request_") + r.id);
            card->setPadding(Tl::Gap::card + Tl::Gap::tight);
            card->body()->setSpacing(Tl::Gap::note);
            card->body()->addWidget(headRow(r.clubName, QStringLiteral("№") + r.id + QStringLiteral(" · ") + Red::ddmm(r.createdAt)));
            card->body()->addWidget(textLabel(joined({r.city, QStringLiteral("директор ") + r.ownerName,
                                                      QStringLiteral("логин ") + r.login, r.email}),
                                              Tl::Text::label, {.wrap = true}));
            if (!r.comment.isEmpty())
                card->body()->addWidget(textLabel(QStringLiteral("«") + r.comment + QStringLiteral("»"),
                                                  Tl::Text::mutedLabel, {.wrap = true}));
            auto *buttons = new QWidget;
            auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, buttons);
            wrap->setContentsMargins(0, Tl::Gap::tight, 0, 0);
            // The trimmed phone is used both for the test and for the button, so a phone of spaces
            // gives no button.
            if (!r.phone.trimmed().isEmpty())
                wrap->addWidget(phoneButton(r.phone.trimmed()));
            BtnLook filled;
            filled.primary = true;
            // The card is held from either press until its write ends.
            auto *approveButton = new Btn(QStringLiteral("Подключить"), [self, r, card] {
                // startHeld hands a Press to the inner lambda, which moves it into approve(), and
                // from there it goes on to runWrite(). The card contains this button, so the plain
                // pointer to it is good at a press.
                if (self)
                    startHeld(card, [self, r](Press press) { return self->approve(r, std::move(press)); },
                              QStringLiteral("заявка клуба"));
            }, filled);
            approveButton->setObjectName(QStringLiteral("approve_") + r.id);
            wrap->addWidget(approveButton);
            BtnLook red;
            red.text = true;
            red.color = Tl::red;
            auto *rejectButton = new Btn(QStringLiteral("Отклонить"), [self, r, card] {
                // The same hold as for approving, on the same card, so the two buttons share one
                // hold and not one each.
                if (self)
                    startHeld(card, [self, r](Press press) { return self->reject(r, std::move(press)); },
                              QStringLiteral("заявка клуба"));
            }, red);
            rejectButton->setObjectName(QStringLiteral("reject_") + r.id);
            wrap->addWidget(rejectButton);
            card->body()->addWidget(buttons);
            _requestsColumn->addWidget(card);
        }
    }

    if (!done.isEmpty()) {
        auto *card = new TlCard;
        card->setObjectName(QStringLiteral("processedCard"));
        card->setPadding(Tl::Gap::line);
        card->body()->setSpacing(Tl::Gap::item);
        // The arrow is chosen when the button is built, so a change of _processedOpen shows only
        // after a redraw.
        auto *toggle = new Btn(QStringLiteral("Обработанные заявки · ") + QString::number(done.size()),
                               {}, BtnLook{.icon = _processedOpen ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                                           .text = true, .color = Tl::text});
        toggle->setObjectName(QStringLiteral("processedToggle"));
        const QPointer<PlatformClubsScreen> self(this);
        // _processedOpen lives in the screen and not in the card, so an open list stays open when
        // a new payload redraws the requests.
        toggle->setOnPressed([self] {
            if (!self)
                return;
            self->_processedOpen = !self->_processedOpen;
            // This clears the column that holds this very button, so it has to stay the last step:
            // nothing of the button or its card may be used after it.
            self->fillRequests();
        });
        auto *toggleRow = new QHBoxLayout;
        toggleRow->addWidget(toggle);
        toggleRow->addStretch(1);
        card->body()->addLayout(toggleRow);
        // The rows are made only while the card is open; closed, it holds just the toggle with its
        // count.
        if (_processedOpen)
            for (const ClubRequest &r : done) {
                auto *row = new QWidget;
                row->setObjectName(QStringLiteral("processed_") + r.id);
                auto *v = new QVBoxLayout(row);
                v->setContentsMargins(Tl::Gap::line, 0, 0, 0);
                v->setSpacing(Tl::Gap::hair);
                v->addWidget(textLabel(r.clubName + QStringLiteral(" · ") + r.phone, Tl::Text::body, {.wrap = true}));
                v->addWidget(hintLabel(processedLine(r)));
                card->body()->addWidget(row);
            }
        _requestsColumn->addWidget(card);
    }
}

// The request and the press are taken by value, because the coroutine goes on after its caller has
// returned, and a reference could outlive what it points to.
QCoro::Task<> PlatformClubsScreen::reject(ClubRequest request, Press press)
{
    // Taken before the first wait, while the screen is surely there. After the dialog it is the
    // only way to tell whether the screen still exists.
    const QPointer<PlatformClubsScreen> self(this);
    ConfirmAsk ask;
    ask.title = QStringLiteral("Отклонить заявку «") + request.clubName + QStringLiteral("»?");
    ask.text = QStringLiteral("Клуб не будет создан. Заявка останется в «Обработанных» 30 дней.");
    ask.yes = QStringLiteral("Отклонить");
    ask.yesKey = QStringLiteral("rejectYes");
    const ConfirmAnswer answer = co_await askConfirm(this, ask);
    // If the screen is gone or the answer is not yes, nothing is written, and the press ends with
    // the coroutine.
    if (!self || !answer.yes)
        co_return;
    WriteReport report;
    report.done = QStringLiteral("Заявка отклонена");
    // Passed as a function, so making the request is left to runWrite(). It holds a copy of the id
    // and nothing of the screen.
    const auto sending = [id = request.id] { return PlatformAdmin::rejectRequest(id); };
    co_await runWrite(self, std::move(press), sending, report);
}

// Goes the same way as reject() up to the write, but this write has a result to carry out: the new
// club's code, which the closing sheet shows.
QCoro::Task<> PlatformClubsScreen::approve(ClubRequest request, Press press)
{
    const QPointer<PlatformClubsScreen> self(this);
    ConfirmAsk ask;
    ask.title = QStringLiteral("Подключить клуб «") + request.clubName + QStringLiteral("»?");
    ask.text = QStringLiteral("Клуб будет создан, а директор ") + request.ownerName + QStringLiteral(" войдёт логином ")
               + request.login + QStringLiteral(" и паролем из заявки.");
    ask.yes = QStringLiteral("Подключить");
    ask.yesKey = QStringLiteral("approveYes");
    const ConfirmAnswer answer = co_await askConfirm(this, ask);
    if (!self || !answer.yes)
        co_return;
    // The write passed to runWrite() returns no value, so the code comes back through this string.
    // It is shared, so the write and this coroutine both keep it alive; it stays empty until the
    // write has answered.
    auto code = std::make_shared<QString>();
    // This lambda is itself a coroutine, so the id and the string come in as parameters, which are
    // copied into its frame. Captures would stay in the lambda object and be lost if that went
    // away before the coroutine ended.
    const auto send = [](QString id, std::shared_ptr<QString> out) -> QCoro::Task<> {
        *out = co_await PlatformAdmin::approveRequest(id);
    };
    // No done text is set here, unlike in reject(): the sheet opened below tells of the success.
    WriteReport report;
    // A plain function, not a coroutine: it reads its captures at once and passes them to send as
    // arguments.
    const auto sending = [send, id = request.id, code] { return send(id, code); };
    const bool booked = co_await runWrite(self, std::move(press), sending, report);
    // Both tests are needed: without a booked write there is no code to show, and without the
    // screen there is no page to open the sheet on.
    if (booked && self)
        openSheet(self, new NewClubSheet(request, *code));
}

// The message is composed once, so the copied text and the WhatsApp text are the same.
NewClubSheet::NewClubSheet(const ClubRequest &request, const QString &code, QWidget *parent)
    : QWidget(parent), _message(PlatformAdmin::welcome(request, code))
{
    setObjectName(QStringLiteral("newClubSheet"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(Tl::cardPadding, Tl::cardPadding, Tl::cardPadding, Tl::cardPadding);
    column->setSpacing(Tl::Gap::item);
    column->addWidget(textLabel(QStringLiteral("Клуб подключён"), Tl::Text::sheetTitle));
    column->addSpacing(Tl::Gap::item);
    column->addWidget(textLabel(QStringLiteral("Код клуба"), Tl::Text::mutedNote));
    auto *codeLabel = textLabel(code, kCodeStyle);
    codeLabel->setObjectName(QStringLiteral("newClubCode"));
    // The code can be selected with the mouse, apart from the button below, which copies the whole
    // message.
    codeLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(codeLabel);
    column->addWidget(textLabel(QStringLiteral("Отправьте код директору клуба — он войдёт своим логином и паролем из заявки."),
                                Tl::Text::mutedLabel, {.wrap = true}));
    column->addSpacing(Tl::Gap::line);
    auto *buttons = new QWidget;
    auto *wrap = new WrapLayout(Tl::Gap::item, Tl::Gap::item, WrapLayout::Align::Start, buttons);
    wrap->setContentsMargins(0, 0, 0, 0);
    const QString message = _message;
    auto *copy = new Btn(QStringLiteral("Копировать"), [this, message] {
        Platform::clipboard().setText(message);
        toast(this, QStringLiteral("Скопировано"));
    }, BtnLook{.icon = QStringLiteral("content_copy")});
    copy->setObjectName(QStringLiteral("newClubCopy"));
    wrap->addWidget(copy);
    // The button is made only when chatNumber gives a number for the request's phone; without one,
    // copying is the way left to pass the message on.
    if (const auto number = PlatformAdmin::chatNumber(request.phone)) {
        // Copied out of the optional, which ends with this block, while the button's handler runs
        // later.
        const QString digits = *number;
        auto *wa = new Btn(QStringLiteral("WhatsApp"), [digits, message] {
            Platform::urls().open(waWebLink(digits, message));
        });
        wa->setObjectName(QStringLiteral("newClubWa"));
        wrap->addWidget(wa);
    }
    BtnLook filled;
    filled.primary = true;
    auto *done = new Btn(QStringLiteral("Готово"), [this] {
        // The host is looked up at the press, not while the sheet is being built, when it has no
        // host yet. If none is found, the press does nothing.
        if (SheetHost *host = SheetHost::of(this))
            host->finish(true);
    }, filled);
    done->setObjectName(QStringLiteral("newClubClose"));
    wrap->addWidget(done);
    column->addWidget(buttons);
}
