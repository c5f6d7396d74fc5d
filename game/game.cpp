#include "game/game.h"

#include <cmath>
#include <cstdio>

#include "world/limits.h"

std::mt19937 rng(42);

std::string wholeNumberText(double x) {
  // Room for every digit of the largest finite double (309) and a sign.
  char text[320];
  std::snprintf(text, sizeof text, "%.0f", std::trunc(x) + 0.0);
  return text;
}

double creditsDue(double amount) { return std::isfinite(amount) ? std::ceil(amount) : amount; }

int randomer(std::mt19937& engine, int n) {
  if (n <= 0) return 0;
  // Bounded multiply with rejection of the short biased range, so every value
  // of 0..n is equally likely and the number of draws is reproducible.
  const uint32_t range = static_cast<uint32_t>(n) + 1u;
  uint64_t product = static_cast<uint64_t>(static_cast<uint32_t>(engine())) * range;
  uint32_t low = static_cast<uint32_t>(product);
  if (low < range) {
    const uint32_t threshold = static_cast<uint32_t>(-range) % range;
    while (low < threshold) {
      product = static_cast<uint64_t>(static_cast<uint32_t>(engine())) * range;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<int>(product >> 32);
}

int randomer(int n) { return randomer(rng, n); }

void Game::pushNews(const std::string& text, int kind) {
  news.push_back(NewsItem{text, time, kind});
  if (news.size() > 64) news.erase(news.begin(), news.end() - 64);
}

void Game::pushJournal(JournalKind kind, const std::string& text, double amount, int star) {
  // A line says at most the largest sum (a payment of a reward at it, with
  // a bonus, would pass it).
  journal.push_back(Transaction{time, star, signedWithin(amount, NUMBER_LIMIT), kind, text});
  if (journal.size() > 100) journal.erase(journal.begin(), journal.begin() + 20);
}
