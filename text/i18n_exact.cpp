// Whole sentences the translator looks up as a unit before it falls back to
// words and phrases. Each key is exactly the English text the game hands to
// drawing (ASCII case does not matter, every other character does), so a key
// that drifts from the text on screen is simply never found.
//
// Values keep every printf conversion of their key in the same order, since
// the interface translates a format first and fills it in afterwards. They
// also keep the key letters, "Cr" and the Latin abbreviations the interface
// shows in both languages, and they use only characters the bitmap font can
// draw (no double quotes, semicolons or typographic dashes of their own).
#include "text/i18n_tables.h"

namespace I18N {

// The table holds EXACT_PAIR_COUNT pairs plus one closing {nullptr, nullptr} pair, so a reader can
// stop either after the count or at the first null key. Listing more pairs than that fails to
// compile. Spaces and punctuation belong to a key like any other character: " FIT " is found only
// with both of its blanks, and the key-line and column-header keys only with their blanks exactly
// as drawn. A Russian value equal to its key, as for "X -  Y -  Z -", still counts as a found
// sentence.
const DictPair EXACT[EXACT_PAIR_COUNT + 1] = {
    // Title shell: the five slide captions of the opening comic.
    {"ONE GLOBULAR CLUSTER. TEN THOUSAND SUNS INSIDE A HUNDRED LIGHT YEARS. PACKED SO TIGHT THAT A CARGO RUN "
     "COSTS YEARS INSTEAD OF CENTURIES - WHICH IS THE ONLY REASON AN ECONOMY EXISTS HERE AT ALL.",
     "ОДНО ШАРОВОЕ СКОПЛЕНИЕ. ДЕСЯТЬ ТЫСЯЧ СОЛНЦ В ПРЕДЕЛАХ СТА СВЕТОВЫХ ЛЕТ. ОНИ СТОЯТ ТАК ТЕСНО, ЧТО "
     "ГРУЗОВОЙ РЕЙС ЗАНИМАЕТ ГОДЫ, А НЕ ВЕКА - И ЛИШЬ ПОЭТОМУ ЗДЕСЬ ВООБЩЕ ЕСТЬ ЭКОНОМИКА."},
    {"NOTHING OUTRUNS LIGHT. HULLS CRAWL AT A TENTH OF IT. NEWS CRAWLS AT ALL OF IT. EVERY OWNER, EVERY PRICE "
     "ON YOUR MAP IS A MEMORY OF SOMETHING THAT WAS TRUE WHEN THE SIGNAL LEFT.",
     "НИЧТО НЕ ОБГОНИТ СВЕТ. КОРАБЛИ ПОЛЗУТ ВДЕСЯТЕРО МЕДЛЕННЕЕ НЕГО. НОВОСТИ ПОЛЗУТ С НИМ НАРАВНЕ. КАЖДЫЙ "
     "ВЛАДЕЛЕЦ, КАЖДАЯ ЦЕНА НА ТВОЕЙ КАРТЕ - ЭТО ПАМЯТЬ О ТОМ, ЧТО БЫЛО ПРАВДОЙ, КОГДА СИГНАЛ ОТПРАВИЛСЯ "
     "В ПУТЬ."},
    {"SO THE REAL CARGO IS KNOWLEDGE. WHAT IRON SELLS FOR TWELVE LIGHT YEARS AWAY IS WORTH MORE THAN THE IRON. "
     "NOBODY WILL HAND YOU THAT MAP. YOU BURN FUEL FOR EVERY LINE OF IT.",
     "ПОЭТОМУ НАСТОЯЩИЙ ГРУЗ - ЭТО ЗНАНИЕ. ЗНАТЬ, ПОЧЁМ ЖЕЛЕЗО В ДВЕНАДЦАТИ СВЕТОВЫХ ГОДАХ ОТСЮДА, ЦЕННЕЕ "
     "САМОГО ЖЕЛЕЗА. НИКТО НЕ ВРУЧИТ ТЕБЕ ЭТУ КАРТУ. ЗА КАЖДУЮ ЕЁ ЛИНИЮ ТЫ ПЛАТИШЬ ТОПЛИВОМ."},
    {"ONCE A MILLENNIUM THE BANKS RECONCILE THE WHOLE CLUSTER AND EVERY TRADING LICENCE IS AUDITED. MEET YOUR "
     "QUOTA OR THE TERMINALS GO DARK - FOR YOU, AND ONLY FOR YOU.",
     "РАЗ В ТЫСЯЧЕЛЕТИЕ БАНКИ СВОДЯТ БАЛАНС ВСЕГО СКОПЛЕНИЯ И ПРОВЕРЯЮТ КАЖДУЮ ТОРГОВУЮ ЛИЦЕНЗИЮ. ЗАКРОЙ "
     "КВОТУ - ИЛИ ТЕРМИНАЛЫ ПОГАСНУТ. ДЛЯ ТЕБЯ И ТОЛЬКО ДЛЯ ТЕБЯ."},
    {"ONE HULL. ONE LICENCE. ONE HUNDRED CREDITS. THE CLUSTER DOES NOT KNOW YOUR NAME YET.",
     "ОДИН КОРПУС. ОДНА ЛИЦЕНЗИЯ. СТО КРЕДИТОВ. СКОПЛЕНИЕ ПОКА НЕ ЗНАЕТ ТВОЕГО ИМЕНИ."},

    // Title shell: studio line, scattered-cells note, menu footer, progress title.
    {"A LUMBRIN GAMES SIMULATION", "СИМУЛЯЦИЯ ОТ LUMBRIN GAMES"},
    {"%d CELLS SCATTERED - ALL OF THEM CAME BACK", "РАЗБРОСАНО КЛЕТОК: %d - И ВСЕ ВЕРНУЛИСЬ"},
    {"SEED %u   -   F1 SHOWS CONTROLS IN GAME", "ЗЕРНО %u   -   F1 ПОКАЖЕТ УПРАВЛЕНИЕ В ИГРЕ"},
    {"GENERATING CLUSTER - %d SYSTEMS", "СОБИРАЕМ СКОПЛЕНИЕ - %d СИСТЕМ"},

    // Advisor: the tutorial.
    {"Master, I am Aurelind - your AI core Agent.", "Хозяин, я Аурелинд - твой ИИ-агент на кристалле."},
    {"Congratulations on obtaining your trading licence!", "Поздравляю с получением торговой лицензии!"},
    {"You can view your balance here.", "Здесь вы можете посмотреть свой баланс."},
    {"The tanks are dry, Master. Nothing can be planned from here until we fill them - the HOLD window buys "
     "matter cheaper than the station does.",
     "Баки пусты, хозяин. Пока мы их не заполним, отсюда ничего не спланировать - а в окне ТРЮМ вещество "
     "обходится дешевле, чем на станции."},
    {"The licence is a lease, not a gift. The banks audit it every period: pay the QUOTA out of your tariff, or "
     "settle the rest in cash at the brokerage. Let it lapse and the terminals go dark.",
     "Лицензия - это аренда, а не подарок. Банки проверяют её каждый период: гасите КВОТУ тарифными "
     "отчислениями или доплачивайте остаток наличными в брокерской конторе. Просрочите - и терминалы погаснут."},
    {"You own 1 space ship unit for now.", "Пока в вашем распоряжении 1 единица космического флота."},
    {"My subagents will monitor its system states here.",
     "Здесь мои субагенты будут следить за состоянием систем корабля."},
    {"Your vessel is currently at %s. You can access a model of local star system here.",
     "Ваше судно сейчас в системе %s. Здесь можно открыть модель местной звёздной системы."},
    {"With your trading licence you can perform HIGH-FREQUENCY BROKERAGE on local market.",
     "С торговой лицензией вам доступна ВЫСОКОЧАСТОТНАЯ БРОКЕРСКАЯ ТОРГОВЛЯ на местном рынке."},
    {"A periodic table based on standard supersymmetrical model is common CONVENTION of interstellar market.",
     "Периодическая таблица на основе стандартной суперсимметричной модели - общепринятая КОНВЕНЦИЯ "
     "межзвёздного рынка."},
    {"NASH EQUILIBRIUM proves it is best to buy on supply and sell on demand.",
     "РАВНОВЕСИЕ НЭША доказывает: выгоднее всего покупать там, где избыток, и продавать там, где спрос."},
    {"The local model says: take %s. This port digs up %.1f times more of it than it burns, so it goes for a "
     "mere %.2f Cr.",
     "Местная модель говорит: берите %s. Этот порт добывает его в %.1f раза больше, чем сжигает, оттого он и "
     "стоит всего %.2f Cr."},
    {"The local model says: take %s - here it goes for a mere %.2f Cr.",
     "Местная модель говорит: берите %s - здесь цена всего %.2f Cr."},
    {"The local model finds nothing here worth a hold, Master. That happens: a port can be poor. Read the "
     "prices yourself - what is cheap here is what you load.",
     "Местная модель не находит здесь ничего, что стоило бы места в трюме, хозяин. Так бывает: порт может "
     "быть бедным. Посмотрите цены сами - грузите то, что здесь дёшево."},
    {"In %s they pay %.2f for it - %.1f ly, %.0f years under way, about %.0f Cr of profit. Remember that "
     "name, Master: %s!",
     "В системе %s платят по %.2f - это %.1f св.года, %.0f Y в пути и около %.0f Cr прибыли. Запомните "
     "это имя, хозяин: %s!"},
    {"Where to sell is a question the ledger answers, Master: press E for the exchange. It weighs every "
     "market we have seen - and so far we have seen only this one.",
     "Где продавать, подскажет учётная книга, хозяин: нажмите E, чтобы открыть биржу. Она сравнивает все "
     "рынки, что мы видели, - а пока мы видели только этот."},
    {"Nothing crosses the void for free, though. This is the hold: BUNKER on the left, CARGO in the middle, "
     "TANK on the right.",
     "Но даром пустоту не пересечь. Это трюм: слева БУНКЕР, в середине ГРУЗ, справа БАК."},
    {"Fuel in the bunker is what BURNS. Propellant in the tank is what is THROWN. The drive spends the energy "
     "of the fuel to hurl the propellant astern - and only thrown mass moves a hull.",
     "Топливо в бункере - то, что СГОРАЕТ. Рабочее тело в баке - то, что ВЫБРАСЫВАЕТСЯ. Двигатель тратит "
     "энергию топлива, чтобы швырнуть рабочее тело за корму, - и только выброшенная масса движет корабль."},
    {"In port the short answer is the BUY FUEL+PROP button on the market window: I will choose sane elements "
     "and fill both for you.",
     "В порту короткий ответ - кнопка КУПИТЬ ТОПЛ+РАБ.ТЕЛО в окне рынка: я подберу разумные элементы и "
     "заполню за вас и то, и другое."},
    {"The long answer is these arrows. Buy any element into the cargo, then pour it left into the bunker or "
     "right into the tank. Light elements throw best, energetic ones burn best.",
     "Длинный ответ - вот эти стрелки. Купите любой элемент в груз, затем перелейте его влево, в бункер, или "
     "вправо, в бак. Лёгкие элементы лучше всего выбрасывать, энергоёмкие - сжигать."},
    {"THROTTLE decides what you spend: to the left the drive throws more propellant and spares fuel, to the "
     "right it burns fuel hard and spares propellant. CRUISE decides your speed, and speed is paid for out of "
     "both.",
     "ДРОССЕЛЬ решает, что вы тратите: влево - двигатель выбрасывает больше рабочего тела и бережёт топливо, "
     "вправо - жжёт топливо вовсю и бережёт рабочее тело. КРЕЙСЕРСКИЙ РЕЖИМ задаёт скорость, а за скорость "
     "платят и тем, и другим."},
    {"Name a destination, then press OPTIMAL and I will set both knobs at local prices. Once you are under "
     "way they LOCK: a route is costed by the engine you left port with.",
     "Выберите цель, затем нажмите ОПТИМАЛЬНО - и я выставлю обе ручки по местным ценам. В пути они "
     "БЛОКИРУЮТСЯ: маршрут рассчитан на двигатель, с которым вы вышли из порта."},
    {"Read the tanks before every hop, Master. A hull out of propellant does not drift home, it simply drifts "
     "- and if the route is beyond your tanks, the terminal will refuse to plot it at all.",
     "Проверяйте баки перед каждым прыжком, хозяин. Корабль без рабочего тела не дрейфует домой - он просто "
     "дрейфует. А если маршрут не по силам вашим бакам, терминал вообще откажется его прокладывать."},
    {"A dead engine raises a beacon, and it travels at the speed of light like every other word in this "
     "cluster. Rescue is not a rule, Master - it is someone hearing you and being fast enough to overhaul "
     "your drift.",
     "Заглохший двигатель поднимает маяк, и его сигнал летит со скоростью света, как и любое другое слово в "
     "этом скоплении. Спасение - не правило, хозяин: это кто-то, кто вас услышал и успел догнать вас в дрейфе."},
    {"Hear one yourself and press H. Fly to the point the signal left, and the model gives you the hull's "
     "true place. The state pays a full tank and a tenth of that hull - but raiders listen to those beacons "
     "too.",
     "Услышите такой сами - нажмите H. Летите к точке, откуда ушёл сигнал, и модель покажет, где корабль на "
     "самом деле. Государство платит полный бак и десятую часть стоимости того корабля - но эти маяки "
     "слушают и налётчики."},
    {"Ports also post JOBS: a cargo, a destination, a deadline. Deliver and your name grows; miss the date "
     "and it shrinks.",
     "Порты вывешивают и ЗАКАЗЫ: груз, пункт назначения, срок. Доставите груз - ваше имя набирает вес, "
     "сорвёте срок - теряет его."},
    {"Weigh every job in credits per year of flight against what a free run would earn on the same road. "
     "Nothing else about it matters.",
     "Оценивайте каждый заказ в кредитах за год полёта и сравнивайте с тем, что принёс бы свободный рейс по "
     "тому же пути. Всё остальное не важно."},
    {"Your name is the ceiling of everything: better standing means heavier jobs offered and more hulls "
     "allowed in your fleet.",
     "Ваше имя - потолок всего: чем выше репутация, тем крупнее предлагаемые заказы и тем больше кораблей "
     "разрешено во флоте."},
    {"Press L to fall into the system itself. There you fly the hull by hand, mine rock with M and dock with "
     "K - the belts are where cheap matter comes from.",
     "Нажмите L, чтобы нырнуть в саму систему. Там вы ведёте корабль вручную, добываете породу клавишей M и "
     "стыкуетесь клавишей K - дешёвое вещество берётся как раз из поясов."},
    {"When the vault allows it, press C and buy a system outright. It pays you rent, berths your fleet, and "
     "takes any name you care to write on it.",
     "Когда казна позволит, нажмите C и купите систему целиком. Она платит вам ренту, даёт стоянку вашему "
     "флоту и примет любое имя, какое вы захотите на ней написать."},
    {"Finally, the new technology of applied color superconductivity has produced novel AI cores.",
     "И наконец: новая технология прикладной цветовой сверхпроводимости дала ИИ-ядра нового типа."},
    {"They are still prototypes and very rare. Be sure to privatise every one you find.",
     "Пока это прототипы, и они очень редки. Обязательно приватизируйте каждое найденное."},
    {"By the way, you can also upgrade your vessel and purchase more trading licenses.",
     "Кстати, вы можете также улучшать своё судно и покупать новые торговые лицензии."},
    {"F1 lists every control. I am at your service with more insights at any time, Master. [V]",
     "F1 покажет всё управление. Я к вашим услугам в любое время, хозяин: у меня всегда найдутся новые "
     "советы. [V]"},

    // Advisor: the market report on arrival, the deep model and their fallbacks.
    {"A market report, Master: %s goes for %.2f here and fetches %.2f in %s - %.1f ly, %.0f years, some "
     "%.0f Cr. Best of everything we have seen.",
     "Сводку по рынку, хозяин: %s здесь идёт по %.2f, а берут по %.2f в системе %s - это %.1f св.года, "
     "%.0f Y и около %.0f Cr. Лучшее из всего, что мы видели."},
    {"No report yet, Master: this is the only market we have seen, and there is nothing to weigh it against. "
     "Fly, and I will keep the ledger.",
     "Сводки пока нет, хозяин: это единственный рынок, что мы видели, и сравнить его не с чем. Летите, а я "
     "буду вести учёт."},
    {"No report yet, Master: this is the only market we have seen. They have a surplus of %s here at %.2f - "
     "fly and find who lacks it, and I will keep the ledger.",
     "Сводки пока нет, хозяин: это единственный рынок, что мы видели. Здесь избыток: %s по %.2f - летите и "
     "найдите, кому этого не хватает, а я буду вести учёт."},
    {"Nothing worth the fuel, Master: of the %d markets we have seen, none pays for a run from here.",
     "Топлива ничто не окупит, хозяин: рынков мы видели %d, и ни один не оправдывает рейс отсюда."},
    {"Nothing worth the fuel, Master: of the %d markets we have seen, none pays for a run from here. They do "
     "have a surplus of %s at %.2f - somewhere it will be wanted.",
     "Топлива ничто не окупит, хозяин: рынков мы видели %d, и ни один не оправдывает рейс отсюда. Зато здесь "
     "избыток: %s по %.2f - где-нибудь это точно пригодится."},
    {"Deep model, Master - and the reactor pays for it: %s goes for %.2f here and fetches %.2f in %s, %.1f "
     "ly, %.0f years, some %.0f Cr. Nothing within reach beats it.",
     "Глубокая модель, хозяин, - за неё платит реактор: %s здесь идёт по %.2f, а берут по %.2f в системе "
     "%s - это %.1f св.года, %.0f Y и около %.0f Cr. В пределах досягаемости лучше ничего нет."},
    {"I ran the model, Master, and it comes back empty: with this hold and this purse there is no run out of "
     "here worth its fuel.",
     "Модель просчитана, хозяин, и ответ пуст: с таким трюмом и таким кошельком отсюда нет рейса, который "
     "окупил бы топливо."},
    {"The bunker is dry, Master: there is nothing to think with. A model costs energy like everything else "
     "aboard.",
     "Бункер пуст, хозяин: думать нечем. Модель стоит энергии, как и всё остальное на борту."},

    // Interface labels and messages.
    {"model run: %.3F fuel burned", "просчёт: сожжено %.3F топлива"},
    {"model run refused: bunker dry", "просчёт отклонён: бункер пуст"},
    {"no destination set: open a system and press DESTINATION", "цель не задана: откройте систему и нажмите ЦЕЛЬ"},
    {"<-- TARGET", "<-- СЮДА"},
    // The exchange's column header; the Russian keeps the columns' right edges
    // so it still sits over the fixed-width rows below it.
    {"ELEM  DESTINATION      UNITS   BUY  MODEL   PROFIT     CR/Y   YRS  LY  AGE CONF",
     "ЭЛЕМ  НАЗНАЧЕНИЕ      КОЛ-ВО ЗАКУП МОДЕЛЬ  ПРИБЫЛЬ   CR/ГОД   ЛЕТ СВ.Л ВОЗР ДОСТ"},
    {"CLICK AMOUNT + TYPE NUMBER / EMPTY=MAX / RMB CELL QUICK BUY",
     "ЩЕЛЧОК ПО КОЛ-ВУ + ЧИСЛО / ПУСТО=МАКС / ПКМ ПО ЯЧЕЙКЕ - КУПИТЬ СРАЗУ"},
    {"NOTHING SURVEYED YET.", "ПОКА НИЧЕГО НЕ ИЗУЧЕНО."},
    {"NO TRANSACTIONS RECORDED.", "ОПЕРАЦИЙ ПОКА НЕТ."},
    {"CLUSTER FORMING...", "СКОПЛЕНИЕ СОБИРАЕТСЯ..."},
    {"ARE YOU SURE YOU WANT TO CHANGE YOUR HULL?", "ВЫ УВЕРЕНЫ, ЧТО ХОТИТЕ СМЕНИТЬ КОРПУС?"},
    {"THIS WILL PERMANENTLY DESTROY YOUR PREVIOUS HULL.", "ПРЕЖНИЙ КОРПУС БУДЕТ УНИЧТОЖЕН БЕЗВОЗВРАТНО."},
    {"-- SHIP MODULES (FIT WHILE DOCKED) --", "-- МОДУЛИ КОРАБЛЯ (УСТАНОВКА В ДОКЕ) --"},
    // The local-flight key line, four blanks before "C VIEW" as the HUD draws it.
    {"W/S THRUST  A/D YAW  R/F PITCH  Q/E ROLL  SHIFT WARP  M MINE  K DOCK  TAB LOCK    C VIEW  L EXIT",
     "W/S ТЯГА  A/D РЫСК  R/F ТАНГАЖ  Q/E КРЕН  SHIFT ВАРП  M ДОБЫЧА  K СТЫК  TAB ЗАХВАТ  C ВИД  L ВЫХОД"},
    {"<  LOAD FUEL      X JETTISON      LOAD PROPELLANT  >",
     "<  ЗАЛИТЬ ТОПЛИВО      X СБРОСИТЬ      ЗАЛИТЬ РАБ.ТЕЛО  >"},
    {"X -  Y -  Z -", "X -  Y -  Z -"},

    // News and status messages.
    {"Press M in a system to mine ore, then sell it for credits.",
     "Нажмите M в системе, чтобы добывать руду, а затем продайте её за кредиты."},
    {"Welcome, Captain. Trade, mine, and grow your fleet.",
     "Добро пожаловать, капитан. Торгуйте, добывайте и расширяйте свой флот."},
    {"Millennial relativistic market correction: ledgers reconciled cluster-wide.",
     "Тысячелетняя релятивистская коррекция рынка: балансы сведены по всему скоплению."},
    {"Licence bought back. Trading resumed.", "Лицензия выкуплена. Торговля возобновлена."},
    {"no free licence - buy one at the brokerage (E)", "нет свободной лицензии - купите её в брокерской конторе (E)"},
    {"route blocked: drive cannot reach on this propellant",
     "маршрут закрыт: на этом рабочем теле двигатель не дотянет"},
    {"no drive setting reaches that system", "ни один режим двигателя не дотянет до этой системы"},
    {"buy blocked: dock in the system first", "покупка закрыта: сначала пристыкуйтесь в этой системе"},
    {"vault blocked: dock in your own system", "казна закрыта: пристыкуйтесь в своей системе"},
    {"Cargo hold full — mining stopped", "Трюм полон — добыча остановлена"},
    {"Nebula echo decoded — research surge", "Эхо туманности расшифровано - рывок в исследованиях"},
    {"new hull docked here - N to switch, O CARGO to fund it",
     "новый корпус в доке - N для пересадки, O ГРУЗ для пополнения счёта"},
    {"rob blocked: dock in the system first", "грабёж закрыт: сначала пристыкуйтесь в этой системе"},
    {"rob blocked: target not docked here", "грабёж закрыт: цели нет в этом доке"},
    {"buy blocked: none for sale here", "покупка закрыта: здесь этого не продают"},
    {"buy blocked: hold full", "покупка закрыта: трюм полон"},
    {"buy blocked: not enough credits", "покупка закрыта: не хватает кредитов"},
    {"sell blocked: dock in the system first", "продажа закрыта: сначала пристыкуйтесь в этой системе"},
    {"sell blocked: nothing here buys your cargo", "продажа закрыта: ваш груз здесь никто не берёт"},
    {"cannot trade in transit", "нельзя торговать в пути"},
    {"auto trade: empty the hold first", "автоторговля: сначала освободите трюм"},
    {"auto trade: no profitable run known from here", "автоторговля: выгодных рейсов отсюда не известно"},
    {"auto trade: cargo loaded, route blocked", "автоторговля: груз взят, но маршрут закрыт"},
    {"stop: ship is not under way", "стоп: корабль не в пути"},
    {"no distress call in range", "сигналов бедствия в зоне слышимости нет"},
    {"no other hull to switch to", "нет другого корпуса для пересадки"},

    // Hold window column titles.
    {"BUNKER (FUEL)", "БУНКЕР (ТОПЛИВО)"},
    {"TANK (PROPELLANT)", "БАК (РАБОЧЕЕ ТЕЛО)"},
    {"TANK (UNUSED BY TORCH)", "БАК (ФАКЕЛ НЕ ИСПОЛЬЗУЕТ)"},

    // Objective ladder.
    {"MEET THE QUOTA - OR SETTLE IT (E)", "ЗАКРЫТЬ КВОТУ ИЛИ ОТКУПИТЬСЯ (E)"},
    {"BUY A LICENCE (E), THEN A HULL (U)", "ЛИЦЕНЗИЯ (E), ЗАТЕМ КОРПУС (U)"},
    {"BUY A SYSTEM (C)", "КУПИТЬ СИСТЕМУ (C)"},
    {"FIT A CONTAINMENT BAY (Y)", "УСТАНОВИТЬ ОТСЕК УДЕРЖАНИЯ (Y)"},
    {"RUN EXOTIC MATTER (Y)", "ПЕРЕВЕЗТИ ЭКЗОТИЧЕСКОЕ ВЕЩЕСТВО (Y)"},
    {"FORGE A CORE YOU CHOSE (Y)", "ВЫКОВАТЬ ЯДРО ПО СВОЕМУ ВЫБОРУ (Y)"},
    {"BUY INTO A POWER (E)", "ВОЙТИ В ДОЛЮ К ДЕРЖАВЕ (E)"},

    // The faction panel's count of stars known to a power: a format of its
    // own, since the word KNOWN alone is the job rank ("ЗНАКОМЫЙ").
    {"KNOWN %d", "ИЗВЕСТНО %d"},

    // The one frame shown while F5 saves or F9 loads.
    {"saving...", "сохранение..."},
    {"loading...", "загрузка..."},

    // Words whose meaning as a whole label differs from their meaning inside
    // a line: the colony window's button that pays into the vault (in a log
    // line DEPOSIT is the job's deposit), and the label before an element's
    // fitness for a use in the trade window (FIT alone is the ship-fit
    // button).
    {"DEPOSIT", "ВНЕСТИ"},
    {" FIT ", " ГОДН. "},

    // M with no room in the hold for a batch, and a run the hold ends.
    {"mining blocked: hold full", "добыча закрыта: трюм полон"},
    {"mining stopped: hold full", "добыча остановлена: трюм полон"},

    // Title shell: NEW GAME over a save asks first.
    {"START A NEW GAME?", "НАЧАТЬ НОВУЮ ИГРУ?"},
    {"THE SAVED GAME (YEAR %.0F) IS REPLACED", "СОХРАНЁННАЯ ИГРА (ГОД %.0F) БУДЕТ ЗАМЕНЕНА"},
    {"THE SAVED GAME IS REPLACED", "СОХРАНЁННАЯ ИГРА БУДЕТ ЗАМЕНЕНА"},
    {"BY THE FIRST SAVE OF THE NEW GAME", "ПРИ ПЕРВОМ СОХРАНЕНИИ НОВОЙ ИГРЫ"},
    {"ENTER - START A NEW GAME", "ENTER - НАЧАТЬ НОВУЮ ИГРУ"},
    {"ESC - BACK TO THE MENU", "ESC - НАЗАД В МЕНЮ"},

    {nullptr, nullptr},
};

}  // namespace I18N
