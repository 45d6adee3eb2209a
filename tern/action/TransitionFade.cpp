/*
 * Runs two kinds of fade as action sequences that start when the transition enters. Each sequence
 * holds the scene swap as a callback and ends with the finish action, so the hand-over depends on
 * the sequence running to its end. If the layer or the snapshots can't be made, a plain timed
 * sequence on the transition itself does the same swap and finish. The fade layer is found again
 * by its tag on exit, so nothing keeps a pointer to it.
 */
#include "tern/action/TransitionFade.h"

#include "tern/action/ActionCallFunc.h"
#include "tern/action/ActionIntervalAppearance.h"
#include "tern/action/ActionIntervalComposite.h"
#include "tern/base/Log.h"
#include "tern/renderer/TNGL.h"
#include "tern/scene/Director.h"
#include "tern/scene/LayerColor.h"
#include "tern/scene/RenderTexture.h"
#include "tern/scene/Sprite.h"

namespace tern {

// TransitionFade

TransitionFade* TransitionFade::create(float duration, Scene* scene) { return create(duration, scene, Color3B::BLACK); }

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return detail::createTransition<TransitionFade>(duration, scene, color);
}

bool TransitionFade::initWithDuration(float duration, Scene* scene) {
    return initWithDuration(duration, scene, Color3B::BLACK);
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    if (!TransitionScene::initWithDuration(duration, scene)) return false;
    // Alpha starts at 0 so that the layer is clear when it is added and FadeIn has the full range
    // to cover.
    _color = Color4B(color.r, color.g, color.b, 0);
    return true;
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    LayerColor* layer = LayerColor::create(_color);
    // The incoming scene stays hidden until hideOutShowIn runs at half time; without this it could
    // show before the colour is opaque.
    _inScene->setVisible(false);
    if (layer == nullptr) {
        // Nothing to fade through: swap the scenes at half time all the same.
        runAction(Sequence::create(DelayTime::create(_duration / 2),
                                   CallFunc::create(this, static_cast<SEL_CallFunc>(&TransitionScene::hideOutShowIn)),
                                   DelayTime::create(_duration / 2), createFinishAction(), nullptr));
        return;
    }
    addChild(layer, 2, kFadeLayerTag);
    // With a duration of 2, the layer is opaque at 1 second, the scenes swap there, and the layer
    // is clear again at 2 seconds, when the finish action runs. The fades must run on the layer,
    // since they change the opacity of their own target.
    getChildByTag(kFadeLayerTag)
        ->runAction(Sequence::create(FadeIn::create(_duration / 2),
                                     CallFunc::create(this, static_cast<SEL_CallFunc>(&TransitionScene::hideOutShowIn)),
                                     FadeOut::create(_duration / 2), createFinishAction(), nullptr));
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    // The check covers an entry for which no layer could be created.
    if (getChildByTag(kFadeLayerTag)) removeChildByTag(kFadeLayerTag, false);
}

// TransitionCrossFade

TransitionCrossFade* TransitionCrossFade::create(float duration, Scene* scene) {
    return detail::createTransition<TransitionCrossFade>(duration, scene);
}

void TransitionCrossFade::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    (void)renderer;
    (void)transform;
    (void)flags;
}

void TransitionCrossFade::onEnter() {
    TransitionScene::onEnter();

    LayerColor* layer = LayerColor::create(Color4B(0, 0, 0, 0));
    const Size size = Director::getInstance()->getWinSize();
    RenderTexture* snapshots[2] = {nullptr, nullptr};
    Scene* scenes[2] = {_inScene, _outScene};
    // Slot 0 is the incoming scene and slot 1 the outgoing one. A missing layer skips the loop and
    // a failed texture ends it, so either failure leaves a null slot for the single test below.
    for (int i = 0; i < 2 && layer; ++i) {
        RenderTexture* texture = RenderTexture::create(int(size.width), int(size.height),
                                                       Texture2D::PixelFormat::RGBA8888, GL_DEPTH24_STENCIL8);
        if (texture == nullptr) break;
        texture->getSprite()->setAnchorPoint(Vec2(0.5f, 0.5f));
        texture->setPosition(Vec2(size.width / 2, size.height / 2));
        texture->setAnchorPoint(Vec2(0.5f, 0.5f));
        // The visit has to stand between begin and end for the scene's drawing to go into this
        // texture.
        texture->begin();
        scenes[i]->visit();
        texture->end();
        snapshots[i] = texture;
    }
    if (!snapshots[0] || !snapshots[1]) {
        // Without both snapshots there is nothing to fade: hand over after the duration regardless.
        log("tern: TransitionCrossFade: no snapshot of the scenes could be made; the scenes switch without a "
            "fade");
        runAction(Sequence::create(DelayTime::create(_duration),
                                   CallFunc::create(this, static_cast<SEL_CallFunc>(&TransitionScene::hideOutShowIn)),
                                   createFinishAction(), nullptr));
        return;
    }
    RenderTexture* inTexture = snapshots[0];
    RenderTexture* outTexture = snapshots[1];

    inTexture->getSprite()->setBlendFunc(BlendFunc{GL_ONE, GL_ONE});
    // The outgoing snapshot is added second, so it lies over the incoming one. At opacity 51 the
    // source alpha of an opaque pixel is 0.2, and the incoming picture beneath keeps a weight of
    // 0.8.
    outTexture->getSprite()->setBlendFunc(BlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA});
    layer->addChild(inTexture);
    layer->addChild(outTexture);
    inTexture->getSprite()->setOpacity(255);
    outTexture->getSprite()->setOpacity(255);

    // Only the outgoing snapshot changes: its opacity goes from 255 to 0 over the whole duration
    // while the incoming one stays at 255. The real scenes swap once the fade is over.
    outTexture->getSprite()->runAction(
        Sequence::create(FadeTo::create(_duration, 0),
                         CallFunc::create(this, static_cast<SEL_CallFunc>(&TransitionScene::hideOutShowIn)),
                         createFinishAction(), nullptr));
    addChild(layer, 2, kFadeLayerTag);
}

void TransitionCrossFade::onExit() {
    if (getChildByTag(kFadeLayerTag)) removeChildByTag(kFadeLayerTag, false);
    TransitionScene::onExit();
}

}  // namespace tern
