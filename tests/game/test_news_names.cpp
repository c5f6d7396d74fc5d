// Names in the news are data: shown in Russian, a line keeps a power's name
// whole as written (never word by word, even where a word of it is an
// interface word), a star's name becomes its registered Cyrillic form, and
// only the fixed words around them are translated. Powers whose names are
// interface phrases of their own keep their translation.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/game.h"
#include "game/save_world.h"
#include "text/i18n.h"
#include "world/starnames.h"

namespace {

struct RussianNews : ::testing::Test {
  void TearDown() override { I18N::setLang(I18N::Lang::English); }
};

}  // namespace

TEST_F(RussianNews, NamesStayWholeAfterWorldSetupAndAfterLoading) {
  Game g;
  g.seed = 42;
  g.init(120, 1);
  // A power whose name holds an element's name, saved and loaded back.
  g.factions[0].name = "Cobalt Mandate";
  saveworld::TempFile file("news_names.save");
  ASSERT_TRUE(g.saveToFile(file.path()));
  Game loaded;
  ASSERT_TRUE(loaded.loadFromFile(file.path()));

  const ClusterStar& star = loaded.cluster.stars[static_cast<std::size_t>(loaded.agents[loaded.playerAgent].star)];
  const std::string stem = star.name.substr(0, star.name.rfind('-'));
  const std::string number = star.name.substr(star.name.rfind('-'));
  I18N::setLang(I18N::Lang::Russian);
  const struct {
    std::string news, russian;
  } lines[] = {
      {"Cobalt Mandate report: shares up 12% - you hold a stake", "Cobalt Mandate ОТЧЁТ: АКЦИИ ВВЕРХ 12% - У ВАС ЕСТЬ ДОЛЯ"},
      {loaded.factions[1].name + " report: shares down 15%",
       loaded.factions[1].name + " ОТЧЁТ: АКЦИИ ВНИЗ 15%"},
      {"Clearing House report: shares up 10%", "КЛИРИНГОВАЯ ПАЛАТА ОТЧЁТ: АКЦИИ ВВЕРХ 10%"},
      {"Mining started at " + star.name, std::string(I18N::tr("Mining started at")) + " " + starNameCyrillic(stem) + number},
  };
  for (const auto& l : lines) EXPECT_EQ(I18N::tr(l.news), l.russian) << l.news;
  // The name alone, as the panels show it.
  EXPECT_EQ(I18N::tr("Cobalt Mandate"), "Cobalt Mandate");
  EXPECT_EQ(I18N::tr("Player Freehold"), "ВЛАДЕНИЕ ИГРОКА");
  // A world set up afresh registers its powers' names besides its stars':
  // every one that is no interface phrase of its own.
  I18N::setLang(I18N::Lang::English);
  Game fresh;
  fresh.seed = 42;
  fresh.init(120, 1);
  std::set<std::string> names;
  const auto upper = [](std::string t) {
    for (char& c : t) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return t;
  };
  for (const ClusterStar& s : fresh.cluster.stars)
    if (!I18N::isInterfaceWord(starNameStem(s.name))) names.insert(upper(starNameStem(s.name)));
  for (const Faction& f : fresh.factions)
    if (!I18N::isInterfaceWord(f.name)) names.insert(upper(f.name));
  EXPECT_EQ(I18N::dictionaryStats().properNouns, names.size());
}
