// The unity build's name check: the libraries and the test programs are
// compiled several sources per compiler run, so a name that is local to one
// source (anything in an anonymous namespace, a `static` function or
// variable, a namespace-scope constant, a type a source defines for itself,
// a macro it leaves defined) must not be defined by another source of the
// same library or test folder, nor be the name of a function or variable
// another source of it defines for the whole program (an external name, as
// `double priceOf(int)` at namespace scope). Two such definitions compile
// only while the two sources fall into different batches, and where their
// signatures differ one may quietly be called in place of the other. Two
// external definitions of one name are left to the compiler and the linker
// (overloads, members of one class).
//
// Usage: vantorellis_unity_names LIST
// LIST holds one source a line as "group|path" (the group a library or a
// test folder). Prints every name defined by two sources of one group, local
// to at least one of them, with where each defines it, and exits 1 when there
// is one; 2 when a file cannot be read.
//
// The sources are read as this project writes them: comments, literals and
// preprocessor lines are set aside, then the declarations at namespace scope
// are read token by token; bodies of functions and classes are skipped.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Token {
  std::string text;
  int line = 0;
};

struct Source {
  std::vector<Token> tokens;
  // Macros the source leaves defined, with the line of their definition.
  std::map<std::string, int> macros;
};

bool identStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_'; }
bool identChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The name a #define or #undef line names, or "" for any other directive.
std::string directiveName(const std::string& line, const char* word) {
  std::size_t k = line.find('#') + 1;
  while (k < line.size() && std::isspace(static_cast<unsigned char>(line[k])) != 0) ++k;
  const std::string w(word);
  if (line.compare(k, w.size(), w) != 0) return "";
  k += w.size();
  if (k >= line.size() || identChar(line[k])) return "";
  while (k < line.size() && std::isspace(static_cast<unsigned char>(line[k])) != 0) ++k;
  std::size_t e = k;
  while (e < line.size() && identChar(line[e])) ++e;
  return line.substr(k, e - k);
}

// Splits a source into tokens: identifiers, numbers, a placeholder for
// every string or character literal, and single punctuation characters
// ("::" kept whole). Comments go; preprocessor lines only leave the macros
// they define and undefine.
Source scan(const std::string& text) {
  Source out;
  std::size_t i = 0;
  int line = 1;
  bool lineStart = true;
  const std::size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
      lineStart = true;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c)) != 0) {
      ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && text[i + 1] == '/') {
      while (i < n && text[i] != '\n') ++i;
      continue;
    }
    if (c == '/' && i + 1 < n && text[i + 1] == '*') {
      i += 2;
      while (i + 1 < n && !(text[i] == '*' && text[i + 1] == '/')) {
        if (text[i] == '\n') ++line;
        ++i;
      }
      i += 2;
      continue;
    }
    if (c == '#' && lineStart) {
      // A directive, with its continuation lines.
      const int at = line;
      std::string directive;
      while (i < n && text[i] != '\n') {
        if (text[i] == '\\' && i + 1 < n && text[i + 1] == '\n') {
          i += 2;
          ++line;
          continue;
        }
        directive += text[i++];
      }
      const std::string defined = directiveName(directive, "define");
      if (!defined.empty()) out.macros[defined] = at;
      const std::string undefined = directiveName(directive, "undef");
      if (!undefined.empty()) out.macros.erase(undefined);
      continue;
    }
    lineStart = false;
    if (identStart(c)) {
      std::size_t e = i;
      while (e < n && identChar(text[e])) ++e;
      std::string word = text.substr(i, e - i);
      // A raw string literal: R"delimiter( ... )delimiter".
      if (e < n && text[e] == '"' && (word == "R" || word == "u8R" || word == "LR" || word == "uR" || word == "UR")) {
        const std::size_t open = text.find('(', e);
        const std::string close = ")" + text.substr(e + 1, open - e - 1) + "\"";
        const std::size_t end = text.find(close, open);
        for (std::size_t k = e; k < end && k < n; ++k) line += text[k] == '\n' ? 1 : 0;
        i = end == std::string::npos ? n : end + close.size();
        out.tokens.push_back({"\"\"", line});
        continue;
      }
      out.tokens.push_back({std::move(word), line});
      i = e;
      continue;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
      // A number, digit separators and exponent signs included.
      std::size_t e = i + 1;
      while (e < n && (identChar(text[e]) || text[e] == '.' || text[e] == '\'' ||
                       ((text[e] == '+' || text[e] == '-') && std::strchr("eEpP", text[e - 1]) != nullptr))) {
        ++e;
      }
      out.tokens.push_back({"0", line});
      i = e;
      continue;
    }
    if (c == '"' || c == '\'') {
      std::size_t e = i + 1;
      while (e < n && text[e] != c) e += text[e] == '\\' ? 2 : 1;
      out.tokens.push_back({c == '"' ? "\"\"" : "''", line});
      i = e + 1;
      continue;
    }
    if (c == ':' && i + 1 < n && text[i + 1] == ':') {
      out.tokens.push_back({"::", line});
      i += 2;
      continue;
    }
    out.tokens.push_back({std::string(1, c), line});
    ++i;
  }
  return out;
}

// Words that are never the name a declaration defines.
bool keyword(const std::string& w) {
  static const std::set<std::string> words = {
      "alignas", "auto",     "bool",      "char",     "class",    "const",        "constexpr", "constinit",
      "consteval", "double", "enum",      "extern",   "float",    "friend",       "inline",    "int",
      "long",     "mutable", "noexcept",  "operator", "short",    "signed",       "static",    "struct",
      "template", "thread_local", "typename", "union", "unsigned", "virtual",     "void",      "volatile",
      "decltype", "sizeof",  "return",    "using",    "typedef",  "static_assert", "namespace", "explicit"};
  return words.count(w) != 0;
}

bool isIdent(const std::string& t) { return !t.empty() && identStart(t[0]); }

// Upper-case letters, digits and underscores only: how macros are named here.
bool macroName(const std::string& w) {
  for (char c : w) {
    if (std::islower(static_cast<unsigned char>(c)) != 0) return false;
  }
  return !w.empty();
}

// One name a source defines: where, and whether only for itself.
struct Local {
  std::string name;  // with the named namespaces around it, "a::b::name"
  int line = 0;
  bool external = false;  // a function or variable the whole program sees
};

class Reader {
 public:
  explicit Reader(const std::vector<Token>& tokens) : t_(tokens) {}

  std::vector<Local> read() {
    while (i_ < t_.size()) namespaceScopeItem();
    return found_;
  }

 private:
  struct Scope {
    bool anonymous = false;
    std::string name;
  };

  const std::string& at(std::size_t k) const {
    static const std::string none;
    return k < t_.size() ? t_[k].text : none;
  }

  // The index just past the bracket that closes the one at k.
  std::size_t pastClose(std::size_t k) const {
    const std::string open = at(k);
    const std::string close = open == "{" ? "}" : open == "(" ? ")" : open == "[" ? "]" : ">";
    int depth = 0;
    for (; k < t_.size(); ++k) {
      if (at(k) == open) ++depth;
      if (at(k) == close && --depth == 0) return k + 1;
    }
    return t_.size();
  }

  bool inAnonymous() const {
    for (const Scope& s : scopes_) {
      if (s.anonymous) return true;
    }
    return false;
  }

  std::string qualified(const std::string& name) const {
    std::string path;
    for (const Scope& s : scopes_) {
      if (!s.anonymous && !s.name.empty()) path += s.name + "::";
    }
    return path + name;
  }

  void record(const std::string& name, int line, bool external = false) {
    found_.push_back({qualified(name), line, external});
  }

  void namespaceScopeItem() {
    const std::string& w = at(i_);
    if (w == "}") {
      if (!scopes_.empty()) scopes_.pop_back();
      ++i_;
      return;
    }
    if (w == ";") {
      ++i_;
      return;
    }
    if (w == "namespace") {
      std::size_t k = i_ + 1;
      std::string name;
      while (k < t_.size() && (isIdent(at(k)) || at(k) == "::")) name += at(k++);
      if (at(k) == "{") {
        scopes_.push_back({name.empty(), name});
        i_ = k + 1;
      } else {
        skipStatement();  // an alias
      }
      return;
    }
    if (w == "inline" && at(i_ + 1) == "namespace") {
      ++i_;
      return;
    }
    if (w == "extern" && at(i_ + 1) == "\"\"" && at(i_ + 2) == "{") {
      scopes_.push_back({false, ""});
      i_ += 3;
      return;
    }
    declaration();
  }

  // Skips to the end of a statement at this scope: past its ';', or past the
  // body of a function definition (a constructor's member initialisers in
  // braces are not its body). True when it ended with a function's body.
  bool skipStatement() {
    bool sawParens = false, sawAssign = false, initialisers = false;
    while (i_ < t_.size()) {
      const std::string& w = at(i_);
      if (w == ";") {
        ++i_;
        return false;
      }
      if (w == "(" || w == "[") {
        sawParens = sawParens || w == "(";
        i_ = pastClose(i_);
        continue;
      }
      if (w == "operator") {
        // An operator's name (operator=, operator(), ...) up to its parameters.
        i_ += at(i_ + 1) == "(" ? 3 : 1;
        while (i_ < t_.size() && at(i_) != "(") ++i_;
        continue;
      }
      if (w == "=") sawAssign = true;
      if (w == ":" && sawParens) initialisers = true;
      if (w == "{") {
        const std::string& before = i_ > 0 ? at(i_ - 1) : at(i_);
        const bool memberInit = initialisers && (before == ">" || (isIdent(before) && !keyword(before)));
        i_ = pastClose(i_);
        if (sawParens && !sawAssign && !memberInit) return true;  // a function body
        continue;  // a class body, an initialiser or a member's
      }
      ++i_;
    }
    return false;
  }

  void declaration() {
    const std::size_t start = i_;
    std::size_t k = start;
    // Template heads, attributes and alignment come before what is declared.
    for (;;) {
      if (at(k) == "template" && at(k + 1) == "<") {
        k = pastClose(k + 1);
      } else if (at(k) == "[" && at(k + 1) == "[") {
        k = pastClose(k);
      } else if ((at(k) == "alignas" || at(k) == "__attribute__") && at(k + 1) == "(") {
        k = pastClose(k + 1);
      } else {
        break;
      }
    }
    const std::string& head = at(k);
    const bool anonymous = inAnonymous();
    if (head == "struct" || head == "class" || head == "union" || head == "enum") {
      typeDefinition(k, anonymous);
      return;
    }
    if (head == "using") {
      if (anonymous && isIdent(at(k + 1)) && at(k + 2) == "=") record(at(k + 1), t_[k + 1].line);
      skipStatement();
      return;
    }
    if (head == "typedef") {
      i_ = k;
      std::string last;
      int line = 0;
      while (i_ < t_.size() && at(i_) != ";") {
        if (isIdent(at(i_)) && !keyword(at(i_))) {
          last = at(i_);
          line = t_[i_].line;
        }
        i_ = at(i_) == "{" || at(i_) == "(" || at(i_) == "[" ? pastClose(i_) : i_ + 1;
      }
      ++i_;
      if (anonymous && !last.empty()) record(last, line);
      return;
    }
    if (head == "static_assert") {
      skipStatement();
      return;
    }
    functionOrVariable(k, anonymous);
  }

  // struct/class/union/enum: a definition names a type; an unscoped enum's
  // enumerators are names of the scope too.
  void typeDefinition(std::size_t k, bool anonymous) {
    const bool isEnum = at(k) == "enum";
    bool scoped = false;
    ++k;
    if (isEnum && (at(k) == "class" || at(k) == "struct")) {
      scoped = true;
      ++k;
    }
    while (at(k) == "[" && at(k + 1) == "[") k = pastClose(k);
    std::string name;
    int line = 0;
    if (isIdent(at(k)) && !keyword(at(k))) {
      name = at(k);
      line = t_[k].line;
      ++k;
    }
    // A qualified name defines a member of something declared elsewhere, and
    // template arguments after the name define the template for particular
    // arguments, not a type of its own.
    const bool qualifiedName = at(k) == "::" || at(k) == "<";
    while (k < t_.size() && at(k) != "{" && at(k) != ";") k = at(k) == "(" || at(k) == "<" ? pastClose(k) : k + 1;
    const bool defines = at(k) == "{";
    if (defines && !name.empty() && !qualifiedName) record(name, line);
    if (defines && isEnum && !scoped && anonymous) {
      // Each enumerator: the first word after '{' or a ',' at the top.
      const std::size_t end = pastClose(k) - 1;
      bool expect = true;
      for (std::size_t e = k + 1; e < end; ++e) {
        if (expect && isIdent(at(e))) record(at(e), t_[e].line);
        expect = at(e) == ",";
        if (at(e) == "(" || at(e) == "{") e = pastClose(e) - 1;
      }
    }
    i_ = k;
    skipStatement();
  }

  // A function or a variable: the name is the last word before the first
  // '(', '=', '[', '{', ';' or ',' outside template arguments. It is local
  // to the source inside an anonymous namespace, or when declared static,
  // or as a variable whose own type is const. Any other function defined
  // with its body, or variable defined (not only declared `extern`), is
  // external: under the name it is written with, qualifiers and all.
  void functionOrVariable(std::size_t k, bool anonymous) {
    int angle = 0;
    std::string name, written;
    int line = 0;
    bool qualifiedName = false, isStatic = false, isExtern = false, isConst = false, isConstexpr = false;
    bool friendOrOperator = false, declaredExtern = false;
    for (; k < t_.size(); ++k) {
      const std::string& w = at(k);
      if (w == "<") {
        ++angle;
        continue;
      }
      if (w == ">" && angle > 0) {
        --angle;
        continue;
      }
      if (angle > 0) {
        if (w == "(") k = pastClose(k) - 1;
        continue;
      }
      if (w == "__attribute__" && at(k + 1) == "(") {
        k = pastClose(k + 1) - 1;
        continue;
      }
      if (w == "(" || w == "=" || w == "[" || w == "{" || w == ";" || w == ",") break;
      if (w == "static") isStatic = true;
      if (w == "extern" || w == "inline") isExtern = true;
      if (w == "extern") declaredExtern = true;
      if (w == "friend" || w == "operator") friendOrOperator = true;
      if (w == "constexpr") isConstexpr = true;
      if (w == "const") isConst = true;
      if (w == "*" || w == "&") isConst = false;  // a pointer to const is no const itself
      if (isIdent(w) && !keyword(w)) {
        qualifiedName = k > 0 && at(k - 1) == "::";
        written = qualifiedName && k > 1 && isIdent(at(k - 2)) && at(k - 2) == name ? written + "::" + w : w;
        name = w;
        line = t_[k].line;
      }
    }
    const bool function = at(k) == "(";
    // A macro's use (TEST(...) and the like) names no definition itself.
    if (function && macroName(name)) name.clear();
    const bool local = anonymous || isStatic || (!function && (isConst || isConstexpr) && !isExtern);
    if (local && !name.empty() && !qualifiedName && !friendOrOperator) record(name, line);
    const bool body = skipStatement();
    const bool defined = function ? body : !declaredExtern;
    if (!local && defined && !name.empty() && !friendOrOperator) record(written, line, true);
  }

  const std::vector<Token>& t_;
  std::size_t i_ = 0;
  std::vector<Scope> scopes_;
  std::vector<Local> found_;
};

// Where a source defines a name, and whether only for itself.
struct Defined {
  std::string path;
  int line = 0;
  bool local = false;
};

std::string shortPath(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return path;
  const std::size_t before = path.rfind('/', slash - 1);
  return path.substr(before == std::string::npos ? 0 : before + 1);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: vantorellis_unity_names LIST (lines of group|source)\n";
    return 2;
  }
  std::ifstream list(argv[1]);
  if (!list) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 2;
  }
  // group -> name -> every source that defines it
  std::map<std::string, std::map<std::string, std::vector<Defined>>> names;
  int sources = 0;
  std::string entry;
  while (std::getline(list, entry)) {
    const std::size_t bar = entry.find('|');
    if (entry.empty() || bar == std::string::npos) continue;
    const std::string group = entry.substr(0, bar);
    const std::string path = entry.substr(bar + 1);
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::cerr << "cannot read " << path << "\n";
      return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const Source source = scan(text.str());
    // Each name once per source, at its first line; local when any of its
    // definitions there is.
    std::map<std::string, Defined> own;
    for (const Local& l : Reader(source.tokens).read()) {
      const auto [at, fresh] = own.emplace(l.name, Defined{path, l.line, !l.external});
      if (!fresh) at->second.local = at->second.local || !l.external;
    }
    for (const auto& [macro, line] : source.macros) own.emplace("#define " + macro, Defined{path, line, true});
    for (const auto& [name, defined] : own) names[group][name].push_back(defined);
    ++sources;
  }
  int twice = 0;
  for (const auto& [group, byName] : names) {
    for (const auto& [name, where] : byName) {
      const bool local = std::any_of(where.begin(), where.end(), [](const Defined& d) { return d.local; });
      if (where.size() < 2 || !local) continue;
      ++twice;
      std::cout << group << ": " << name << " is defined by";
      for (std::size_t k = 0; k < where.size(); ++k) {
        std::cout << (k == 0 ? " " : ", ") << shortPath(where[k].path) << ":" << where[k].line;
      }
      std::cout << "\n";
    }
  }
  if (twice > 0) {
    std::cout << twice << " file-local name(s) defined by more than one source of a library or test folder: "
              << "rename one, or share one definition through a header\n";
    return 1;
  }
  std::cout << sources << " sources in " << names.size() << " groups: no file-local name is defined twice\n";
  return 0;
}
