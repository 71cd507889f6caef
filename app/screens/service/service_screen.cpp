/*
 * Shows the repair masters as a grid of cards under speciality tabs and a search field. A payload
 * from serviceProvider() reaches setData(), which keeps it in _shown and redraws both the tabs and
 * the cards. A tab or a query changes only _spec or _query and redraws from the same _shown, with
 * no new read. The cards' actions come back to the page through a weak pointer and open the forms
 * as sheets.
 */
#include "screens/service/service_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/session.h"
#include "screens/section.h"
#include "screens/service/service_card.h"
#include "screens/service/service_forms.h"
#include "widgets/state_banner.h"
#include "widgets/btn.h"
#include "widgets/form_fields.h"
#include "widgets/card_list.h"
#include "widgets/form_steps.h"
#include "widgets/page_blocks.h"
#include "widgets/page_tabs.h"
#include "widgets/responsive.h"
#include "widgets/sheet.h"
#include "widgets/tl_card.h"
#include "widgets/write_run.h"

// Built at static initialisation, so nothing here calls it by name; the page itself is created
// when the lambda is run.
static SectionRegistration registration(QStringLiteral("service"),
                                        [](const Section &, const QString &, GoFn) { return new ServiceScreen; });

namespace {

constexpr int kColumns = 3;
constexpr int kCardWidth = 280;

QString clubName() { return sessionController().session().clubName.value_or(QString()); }

} // namespace

ServiceScreen::ServiceScreen(QWidget *parent) : KitPage(QStringLiteral("Сервисный центр"), parent)
{
    setObjectName(QStringLiteral("serviceScreen"));
    setSubtitle(QStringLiteral("кто ремонтирует ПК, мониторы, кондиционеры, электрику"));
    // The head's strip stands before any data can reach it.
    _tabsBox = new QWidget;
    _tabsLayout = new QHBoxLayout(_tabsBox);
    _tabsLayout->setContentsMargins(0, 0, 0, 0);
    // With no payload yet this makes the single «Все» tab. It needs _tabsLayout, so it comes after
    // the layout is made.
    syncTabs();

    // A failed first read tells itself once, above the head; the list
    // under it stays silent.
    addBlock(new StateBanner(&serviceProvider(), QStringLiteral("svError")), {.reveal = false, .gapAfter = 0});

    _search = headSearch(QStringLiteral("Имя, что чинит, телефон"), QStringLiteral("svSearch"));
    connect(_search, &QLineEdit::textChanged, this, &ServiceScreen::setQuery);
    BtnLook filled;
    filled.primary = true;
    filled.icon = QStringLiteral("add");
    auto *add = new Btn(QStringLiteral("Добавить мастера"), [this] { addMaster(); }, filled);
    add->setObjectName(QStringLiteral("svAdd"));
    auto *head = new HeadRow(_tabsBox, {_search, add});
    addBlock(head, {.reveal = false, .gapAfter = Tl::Gap::tabs});

    // The first lambda makes the list and stores it in _list, the second hands over the data.
    // Until the first has run, rebuildList() has nothing to fill and returns.
    _listView = cardListView<ServicePayload>(
        &serviceProvider(), [this]() -> CardList * {
            return _list = new CardList(QStringLiteral("sv"), kColumns, kCardWidth, CardGrid::gap);
        },
        [this](const ServicePayload &payload) { setData(payload); });
    addBlock(_listView, {.reveal = false, .gapAfter = 0});

    readAgainOnF5(this, [] { serviceProvider().refresh(); });
}

// _shown is replaced first, because both calls below read it.
void ServiceScreen::setData(const ServicePayload &payload)
{
    _shown = payload;
    syncTabs();
    rebuildList();
}

// Keeps the strip in step with the payload while replacing the widget as rarely as it can. The
// same keys in the same order keep it, with new labels if these differ; a key added, removed or
// moved builds a new one.
void ServiceScreen::syncTabs()
{
    const Service::Tabs tabs = _shown ? Service::tabs(*_shown) : Service::Tabs{{Service::all, QStringLiteral("Все")}};
    // The tab to mark is worked out from the payload and _spec; _spec itself stays as it was
    // chosen.
    const QString selected = _shown ? Service::shownTab(*_shown, _spec) : Service::all;
    // On the first call _tabs is null, so this is false and the strip gets built. The loop stops
    // at the first key that differs.
    bool sameKeys = _tabs && tabs.size() == _tabList.size();
    for (qsizetype i = 0; sameKeys && i < tabs.size(); ++i)
        sameKeys = tabs.at(i).first == _tabList.at(i).first;
    if (sameKeys) {
        if (tabs != _tabList)
            _tabs->setLabels(tabs);
    } else {
        // Deleting null does nothing on the first pass; later, the deleted widget also leaves its
        // layout, which makes room for the new strip.
        delete _tabs;
        _tabs = new PageTabs(tabs, selected, true);
        _tabs->setObjectName(QStringLiteral("svTabs"));
        connect(_tabs, &PageTabs::changed, this, &ServiceScreen::selectSpec);
        _tabsLayout->addWidget(_tabs);
    }
    _tabList = tabs;
    _tabs->setSelected(selected);
}

void ServiceScreen::selectSpec(const QString &spec)
{
    _spec = spec;
    // This runs inside the strip's own changed signal. _shown has not changed here, so the keys
    // match _tabList and the strip that is sending the signal is not deleted.
    syncTabs();
    rebuildList();
}

void ServiceScreen::setQuery(const QString &query)
{
    if (takeQuery(_search, _query, query))
        rebuildList();
}

void ServiceScreen::rebuildList()
{
    // A query or a tab can come before the first read, when there is no list or no payload to draw
    // from.
    if (!_list || !_shown)
        return;
    const QList<ServiceContact> contacts = Service::shown(*_shown, _spec, _query);
    if (contacts.isEmpty()) {
        // Tells an empty book from a search without results. A query of spaces counts as none: "
        // " on the «Все» tab gives the invitation to add a master, while "abc" or another shown
        // tab gives «Никого не найдено».
        const bool nothing = _query.trimmed().isEmpty() && Service::shownTab(*_shown, _spec) == Service::all;
        if (nothing)
            _list->setEmptyNote(QStringLiteral("«Добавить мастера» — кто чинит ПК, мониторы, кондиционеры, электрику…"),
                                QStringLiteral("Мастеров пока нет"));
        else
            _list->setEmptyNote(QStringLiteral("Никого не найдено"));
        _list->setCards(0, {});
        return;
    }
    const bool canDelete = _shown->canDelete;
    const QString club = clubName();
    // The actions are copied into the cards' builder, so they hold the page weakly and do nothing
    // once it is gone.
    const QPointer<ServiceScreen> self(this);
    ServiceCard::Actions actions;
    actions.open = [self](const QString &link) {
        if (self)
            serviceOpen(self, link);
    };
    actions.edit = [self](const ServiceContact &c) {
        if (self)
            self->editMaster(c);
    };
    actions.remove = [self](const ServiceContact &c) {
        if (self)
            self->deleteMaster(c);
    };
    // The builder owns copies of all it needs, so a card made after this method returns still
    // finds its contact by index.
    _list->setCards(int(contacts.size()), [contacts, canDelete, club, actions](int i) -> QWidget * {
        return new ServiceCard(contacts.at(i), canDelete, club, actions);
    });
}

void ServiceScreen::addMaster()
{
    // Before the first payload the list of specialities is empty, and the form then leaves out its
    // chips.
    const QStringList specs = _shown ? _shown->specs : QStringList{};
    openSheet(this, new ServiceMasterForm(specs, std::nullopt, this));
}

void ServiceScreen::editMaster(const ServiceContact &contact)
{
    const QStringList specs = _shown ? _shown->specs : QStringList{};
    openSheet(this, new ServiceMasterForm(specs, contact, this));
}

void ServiceScreen::deleteMaster(const ServiceContact &contact)
{
    openSheet(this, new ServiceDeleteForm(contact));
}
