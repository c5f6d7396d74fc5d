#!/usr/bin/env bash
# Feeds the unity build's name check (cmake/unity_names.cpp) small made-up
# sources, case by case, and holds its verdict to the one expected: refused
# naming the name at fault, or passed.
#   unity_name_cases.sh <path to vantorellis_unity_names>
set -uo pipefail
check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
wrong=0

# verdict <case> <expected: passed | the name the refusal must give>; the
# case's sources are a.cpp and b.cpp of group "lib", and c.cpp of group
# "other" when written.
verdict() {
  local name="$1" expected="$2" out rc
  : >"$work/list"
  for f in a b; do [ -f "$work/$f.cpp" ] && echo "lib|$work/$f.cpp" >>"$work/list"; done
  [ -f "$work/c.cpp" ] && echo "other|$work/c.cpp" >>"$work/list"
  out="$("$check" "$work/list")"
  rc=$?
  if [ "$expected" = passed ]; then
    [ "$rc" -eq 0 ] || { echo "WRONG ($name): refused, expected passed: $out"; wrong=1; }
  elif [ "$rc" -ne 1 ] || ! grep -qE -- "^lib: $expected is defined by [^ ]*/a\.cpp:[0-9]+, [^ ]*/b\.cpp:[0-9]+$" <<<"$out"; then
    echo "WRONG ($name): expected a refusal naming $expected in a.cpp and b.cpp, got ($rc): $out"
    wrong=1
  fi
  echo "$name: $( [ "$rc" -eq 0 ] && echo passed || echo refused)"
  rm -f "$work"/*.cpp
}

cat >"$work/a.cpp" <<'EOF'
namespace {
bool hasMarket(int star) { return star >= 0; }
}  // namespace
EOF
cat >"$work/b.cpp" <<'EOF'
namespace {
// Another signature: in one batch it would quietly serve the other's calls.
bool hasMarket(const char* name, int star) { return name != nullptr && star >= 0; }
}  // namespace
EOF
verdict "a helper in both anonymous namespaces" hasMarket

cat >"$work/a.cpp" <<'EOF'
namespace {
template <class T, int N = 3>
struct Pair { T first[N]; };
}
EOF
cat >"$work/b.cpp" <<'EOF'
namespace {
struct Pair;
struct Pair : Base { int a, b; };
}
EOF
verdict "a type of each" Pair

cat >"$work/a.cpp" <<'EOF'
#include <limits>
constexpr double UNLIMITED = std::numeric_limits<double>::max();
static int counter(int x) { return x; }
EOF
cat >"$work/b.cpp" <<'EOF'
namespace market {
constexpr double OTHER = 1.0;
}
const double UNLIMITED = 1e300;
EOF
verdict "a constant at namespace scope" UNLIMITED

cat >"$work/a.cpp" <<'EOF'
namespace UI {
namespace {
int channel(int v) { return v; }
}  // namespace
}  // namespace UI
EOF
cat >"$work/b.cpp" <<'EOF'
namespace UI::detail { int other(); }
namespace UI {
static int channel(double base, double t) { return static_cast<int>(base * t); }
}
EOF
verdict "a helper of one named namespace" UI::channel

cat >"$work/a.cpp" <<'EOF'
#define AT(x) ((x) + 1)
int used() { return AT(1); }
EOF
cat >"$work/b.cpp" <<'EOF'
#define AT(x) \
  ((x) + 2)
EOF
verdict "a macro left defined" "#define AT"

cat >"$work/a.cpp" <<'EOF'
#include <vector>
namespace {
double priceOf(int element) { return element * 2.0; }
}  // namespace
EOF
cat >"$work/b.cpp" <<'EOF'
#include <vector>
// Declared in a header a.cpp does not include: in one batch a call in a.cpp
// would be ambiguous, or quietly find this one.
double priceOf(int element) { return element + 1.0; }
std::vector<int> Market::listed() { return {}; }
EOF
verdict "a helper of one source named as another's external function" priceOf

cat >"$work/a.cpp" <<'EOF'
namespace market {
namespace {
int count = 0;
}
}
EOF
cat >"$work/b.cpp" <<'EOF'
namespace market {
int count = 3;
}
EOF
verdict "a variable of one source named as another's external one" market::count

cat >"$work/a.cpp" <<'EOF'
namespace UI {
namespace {
int channel(int v) { return v; }
}  // namespace
}  // namespace UI
EOF
cat >"$work/b.cpp" <<'EOF'
int UI::channel(double base) { return static_cast<int>(base); }
EOF
verdict "a helper of a namespace and its function defined from outside" UI::channel

# What reading past literals, comments and bodies must not lose: the clash
# after them is still found.
cat >"$work/a.cpp" <<'EOF'
#include <string>
namespace {
const long big = 1'000;
const char open = '{';
const char* text = R"x(say "hi { namespace {)x";
/* } namespace { */
// }
struct Holder {
  Holder();
  Holder& operator=(const Holder&);
  int value, other;
  static int meanOf(int);
};
Holder::Holder() : value{3}, other{4} {}
Holder& Holder::operator=(const Holder&) { return *this; }
bool operator()(int) { return true; }
enum Mode { Fast, Plain };
int helper(int a) {
  int meanOf = a;
  return meanOf;
}
}  // namespace
EOF
cat >"$work/b.cpp" <<'EOF'
namespace {
constexpr int Plain = 1;
}
EOF
verdict "past literals, comments, bodies and member initialisers" Plain

# Not file-local, or not defined twice in one group: members of a record,
# names inside bodies, the same name in two groups, names only in comments
# and literals, macros undefined again, uses of test macros, external names
# defined by both (overloads), and a helper beside an external name of
# another namespace.
cat >"$work/a.cpp" <<'EOF'
#define LOCAL_STEP 2
struct Game;
void Game::update(double dt) { double step = dt; (void)step; }
const char* label = "namespace { int helper() {} }";
const char* const Game::NAMES[2] = {"a", "b"};
namespace {
TEST(Suite, Name) { int helper = 0; (void)helper; }
int weight(int x) { return x; }
int shared = 0;
}
double priceOf(int element);
#undef LOCAL_STEP
EOF
cat >"$work/b.cpp" <<'EOF'
#define LOCAL_STEP 3
void Game::update(int) {}
// int helper() {}
const char* label = "helper";
const char* const Other::NAMES[1] = {"c"};
namespace {
TEST(Suite, Other) {}
}
namespace market {
int weight(int x) { return x + 1; }
int shared = 1;
}
double priceOf(int element) { return element; }
double priceOf(double amount) { return amount; }
EOF
cat >"$work/c.cpp" <<'EOF'
namespace {
int helper() { return 0; }
}
EOF
verdict "members, bodies, other groups, comments, undefined macros" passed
cat >"$work/a.cpp" <<'EOF'
namespace {
int helper() { return 0; }
}
EOF
verdict "one source alone" passed

[ "$wrong" -eq 0 ] || exit 1
echo "the name check judged every case as expected"
