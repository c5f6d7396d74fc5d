// Drawing and measuring text in the interface language: every text the game
// hands over is English and is translated here, at draw time.
#include "text/i18n.h"
#include "text/render2d.h"

namespace UI {

int textWidth(const std::string& text, int scale) { return textWidthRaw(alreadyTranslated(I18N::tr(text)), scale); }

void drawText(SDL_Renderer* r, int x, int y, const std::string& text, SDL_Color c, int scale) {
  drawTextRaw(r, x, y, alreadyTranslated(I18N::tr(text)), c, scale);
}

}  // namespace UI
