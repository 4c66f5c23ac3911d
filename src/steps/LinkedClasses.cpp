/*
 * Fills the runtime's class registry with pairs of a symbol class name and the C++ type to build
 * for it. The string is the key and the template argument the type, so the two may differ. The
 * scenes and their players rely on the result: they find objects by casting children to these
 * types.
 */
#include "steps/LinkedClasses.h"

#include "runtime/assets/ClassRegistry.h"
#include "corvane/banner/CorvaneBannerSlot.h"
#include "dialogs/LeaveUi.h"
#include "dialogs/PrivacyBottomBar.h"
#include "dialogs/PrivacyPolicy.h"
#include "dressup/DressControllerPanel.h"
#include "shell/FrameClips.h"
#include "shell/GameMain.h"
#include "shell/MusicButton.h"
#include "shell/PrivacyLink.h"
#include "sound/Slider.h"
#include "steps/GameStep13.h"
#include "tools/Beat.h"
#include "tools/Brush.h"
#include "tools/Bubble.h"
#include "tools/Drip.h"
#include "tools/Dryer.h"
#include "tools/FoamBubble.h"
#include "tools/Fur.h"
#include "tools/HouseFly.h"
#include "tools/IBox.h"
#include "tools/IPetNail.h"
#include "tools/PetHair.h"
#include "tools/PetLoveCircle.h"
#include "tools/Shower.h"
#include "tools/Sponge.h"
#include "tools/TailBox.h"
#include "tools/ToothBrush.h"
#include "tools/Towel.h"
#include "tools/Waterstain.h"
#include "ui/BtnMoreGame.h"
#include "ui/ProgressBar.h"

namespace game {

namespace {
template <class T> void add(const char* symbolClass) { rt::ClassRegistry::add<T>(symbolClass); }
} // namespace

void registerLinkedClasses() {
    add<BtnMoreGame>("BtnMoreGame");
    add<ProgressBar>("ProgressBar");
    add<Slider>("Slider");
    add<LeaveUi>("LeaveUi");
    add<PrivacyBottomBar>("PrivacyBottomBar");
    add<PrivacyPolicy>("PrivacyPolicy");
    add<CoinFlipClip>("CoinFlipClip");
    add<GameMain>("GameMain");
    add<InvisibleClip>("InvisibleClip");
    add<MusicButton>("MusicButton");
    add<PetBodyA>("PetBodyA");
    add<PetBodyB>("PetBodyB");
    add<PetPicture>("PetPicture");
    add<PrivacyLink>("PrivacyLink");
    add<RandomFrameClip>("RandomFrameClip");
    // The flies player casts the child "beat" to this type and does nothing while the cast fails.
    add<Beat>("Beat");
    add<Brush>("Brush");
    add<Bubble>("Bubble");
    add<Drip>("Drip");
    add<Dryer>("Dryer");
    add<FoamBubble>("FoamBubble");
    // The grooming players pick Fur, Waterstain and PetLoveCircle out of the pet's children by
    // dynamic cast, which works only on objects built as those types.
    add<Fur>("Fur");
    add<HouseFly>("HouseFly");
    // Here and in the next row the key differs from the type's name. Changing the key to match the
    // type would leave symbols of class "IBox" without an entry.
    add<BoxZone>("IBox");
    add<PetNail>("IPetNail");
    add<PetHair>("PetHair");
    add<PetLoveCircle>("PetLoveCircle");
    add<Shower>("Shower");
    add<Sponge>("Sponge");
    add<TailBox>("TailBox");
    add<ToothBrush>("ToothBrush");
    add<Towel>("Towel");
    add<Waterstain>("Waterstain");
    add<DressControllerPanel>("DressControllerPanel");
    add<Heart>("Heart");
    // The banner slot registers itself, so its key is not in this list.
    corvane::CorvaneBannerSlot::registerClass();
}

} // namespace game
