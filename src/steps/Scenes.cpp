/*
 * Holds the one table that defines the game's scenes and their order. Each row joins an id and a
 * class name to a factory for the step, a factory for its automatic player and, for some, an
 * action for the main clip's frame. sceneIndex() searches the table and installScenes() passes it
 * to StepRegistry, so moving a row changes the play order, the indexes and the frames together.
 */
#include "steps/Scenes.h"

#include "ads/AdFrameActions.h"
#include "shell/GameMain.h"
#include "steps/GameStep1.h"
#include "steps/GameStep13.h"
#include "steps/GameStep14.h"
#include "steps/GameStep15.h"
#include "steps/GameStep2.h"
#include "steps/GameStep3.h"
#include "steps/GameStep4.h"
#include "steps/GameStep5.h"
#include "steps/GameStep6.h"
#include "steps/GameStep7.h"
#include "steps/GameStep8.h"
#include "steps/GameStep9.h"
#include "steps/HomeGameStep.h"
#include "steps/autoplay/Players.h"

namespace game {

namespace {

// Builds a row from a step type. The lambda captures nothing and makes a new Step on each call, so
// rows that name the same type still get separate instances. A row without a frame action keeps
// the null default.
template <class Step>
SceneRow scene(const char* id, const char* className, std::unique_ptr<AutoplayStrategy> (*player)(),
               void (*onFrame)(GameMain&) = nullptr) {
    return {id, className, [] { return std::make_shared<Step>(); }, player, onFrame};
}

// The actions of the main clip's frames: the consent check, the banner, the rating prompt and the
// finale's interstitial.
void consentCheck(GameMain& game) { game.consentFrame(); }
// The prompt is only lent as a raw pointer; the game object keeps ownership.
void noBannerAndRating(GameMain& game) { AdFrameActions::petChoice(game, game.ratePrompt.get()); }
void tabletBanner(GameMain& game) { AdFrameActions::fliesScene(game); }
void finaleAdvert(GameMain& game) { AdFrameActions::finale(game); }

} // namespace

// Built on the first call and kept until the program ends, so the reference stays valid for those
// who hold it. For example, "flies" has index 2 and plays on frame 3, and "paw1" has index 9 and
// plays on frame 10.
const std::vector<SceneRow>& scenes() {
    // A row's place is its index; the scene plays on frame index + 1 of the main clip.
    static const std::vector<SceneRow> table{
        scene<HomeGameStep>("title", "HomeGameStep", makeTitlePlay, consentCheck),
        scene<GameStep1>("choice", "GameStep1", makePetChoicePlay, noBannerAndRating),
        scene<GameStep2>("flies", "GameStep2", makeFliesPlay, tabletBanner),
        scene<GameStep3>("sponge", "GameStep3", makeSpongePlay),
        scene<GameStep4>("shower", "GameStep4", makeShowerPlay),
        scene<GameStep5>("towel", "GameStep5", makeTowelPlay),
        scene<GameStep6>("dryer", "GameStep6", makeDryerPlay),
        scene<GameStep7>("brush", "GameStep7", makeBrushPlay),
        scene<GameStep8>("teeth", "GameStep8", makeToothBrushPlay),
        scene<GameStep9>("paw1", "GameStep9", makeNailPlay),
        scene<GameStep9>("paw2", "GameStep9", makeNailPlay),
        scene<GameStep9>("paw3", "GameStep9", makeNailPlay),
        scene<GameStep9>("paw4", "GameStep9", makeNailPlay),
        scene<GameStep13>("petting", "GameStep13", makePettingPlay),
        scene<GameStep14>("dressing", "GameStep14", makeDressUpPlay),
        scene<GameStep15>("finale", "GameStep15", makeFinalePlay, finaleAdvert),
    };
    return table;
}

// Compares ids exactly and stops at the first match: "paw3" gives 11. Test for -1 before using the
// result as an index.
int sceneIndex(std::string_view id) {
    for (size_t i = 0; i < scenes().size(); ++i)
        if (scenes()[i].id == id) return static_cast<int>(i);
    return -1;
}

void installScenes() { StepRegistry::install(scenes()); }

} // namespace game
