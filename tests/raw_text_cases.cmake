# Run by ctest (cmake -DWORK=<folder> -DCXX=<compiler> -DINCLUDES=<a|b|...> -P):
# the raw draw and measure of the font take only a text made by
# UI::alreadyTranslated. Each case is one made-up source, checked by the
# compiler alone (-fsyntax-only): the way in compiles, and every other way a
# literal or a string could reach the raw pair is refused with an error that
# names the text type.
cmake_minimum_required(VERSION 3.25)

# Each case: name | the body of a drawing function (r is the renderer; "@"
# ends a statement) | expected verdict.
set(_cases
  "the way in|const std::string s = I18N::tr(\"HOLD\")@
  char figure[8] = \"12\"@
  UI::drawTextRaw(r, 0, 0, UI::alreadyTranslated(s), UI::P::text, 1)@
  UI::drawTextRaw(r, 0, 0, UI::alreadyTranslated(s + figure), UI::P::text, 1)@
  (void)UI::textWidthRaw(UI::alreadyTranslated(I18N::tr(s)), 1)@|compiled"
  "a literal drawn|UI::drawTextRaw(r, 0, 0, \"HOLD\", UI::P::text, 1)@|refused"
  "a string drawn|std::string s = \"HOLD\"@ UI::drawTextRaw(r, 0, 0, s, UI::P::text, 1)@|refused"
  "a string measured|std::string s = \"HOLD\"@ (void)UI::textWidthRaw(s, 1)@|refused"
  "a literal measured|(void)UI::textWidthRaw(\"HOLD\", 1)@|refused"
  "a text in braces|UI::drawTextRaw(r, 0, 0, {\"HOLD\"}, UI::P::text, 1)@|refused"
  "a text made directly|const UI::TranslatedText t(std::string(\"HOLD\"))@ UI::drawTextRaw(r, 0, 0, t, UI::P::text, 1)@|refused"
  "a text copied|std::string s = \"A\"@ const UI::TranslatedText t = UI::alreadyTranslated(s)@ const UI::TranslatedText u = t@ UI::drawTextRaw(r, 0, 0, u, UI::P::text, 1)@|refused")

string(REPLACE "|" ";" _includes "${INCLUDES}")
set(_flags -std=c++20 -fsyntax-only)
foreach(dir IN LISTS _includes)
  if(dir)
    list(APPEND _flags "-I${dir}")
  endif()
endforeach()

# All cases go into one source, a function each, and one compiler run: an
# error in one function does not hide those of the next. A case is refused
# when an error within its lines names the text type.
file(MAKE_DIRECTORY ${WORK})
set(_source ${WORK}/raw_cases.cpp)
set(_text "#include <string>\n\n#include \"text/i18n.h\"\n#include \"text/render2d.h\"\n")
set(_line 5)
set(_n 0)
set(_firsts)
foreach(case IN LISTS _cases)
  string(REPLACE "|" ";" _parts "${case}")
  list(GET _parts 1 _body)
  string(REPLACE "@" ";" _body "${_body}")
  math(EXPR _n "${_n} + 1")
  string(APPEND _text "\nvoid rawCase${_n}(SDL_Renderer* r) {\n  ${_body}\n}\n")
  string(REGEX MATCHALL "\n" _breaks "${_body}")
  list(LENGTH _breaks _extra)
  math(EXPR _first "${_line} + 2")
  math(EXPR _line "${_line} + 4 + ${_extra}")
  list(APPEND _firsts ${_first})
endforeach()
math(EXPR _end "${_line} + 1")
list(APPEND _firsts ${_end})
file(WRITE ${_source} "${_text}")
execute_process(COMMAND ${CXX} ${_flags} ${_source} RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _out)
# (A ";" in a message would split the list of errors.)
string(REPLACE ";" "," _said "${_out}")
string(REGEX MATCHALL "raw_cases\\.cpp:[0-9]+:[0-9]+: error:[^\n]*" _errors "${_said}")

set(_wrong)
set(_n 0)
foreach(case IN LISTS _cases)
  string(REPLACE "|" ";" _parts "${case}")
  list(GET _parts 0 _name)
  list(GET _parts 2 _expected)
  list(GET _firsts ${_n} _from)
  math(EXPR _n "${_n} + 1")
  list(GET _firsts ${_n} _to)
  set(_verdict compiled)
  foreach(e IN LISTS _errors)
    string(REGEX REPLACE "^raw_cases\\.cpp:([0-9]+):.*" "\\1" _at "${e}")
    if(_at GREATER_EQUAL _from AND _at LESS _to)
      if(e MATCHES "TranslatedText" AND NOT _verdict MATCHES "^failed")
        set(_verdict refused)  # refused where the case is, naming the text type
      else()
        set(_verdict "failed otherwise: ${e}")
      endif()
    endif()
  endforeach()
  message(STATUS "${_name}: ${_verdict}")
  if(NOT _verdict STREQUAL _expected)
    list(APPEND _wrong "${_name}: expected ${_expected}, got ${_verdict}")
  endif()
endforeach()
# A run that failed with no error in any case failed for another reason.
if(NOT _rc EQUAL 0 AND NOT _errors)
  list(APPEND _wrong "the compiler failed otherwise (${_rc}): ${_out}")
endif()

if(_wrong)
  list(JOIN _wrong "\n  " _wrong)
  message(FATAL_ERROR "The raw text's type judged wrongly:\n  ${_wrong}\n${_out}")
endif()
