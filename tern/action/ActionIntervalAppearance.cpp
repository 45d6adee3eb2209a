/*
 * Animates visibility, opacity and colour on a node, or feeds a changing number to a callback. For
 * fades and tints, starting records the node's present value, and each update computes from that
 * record and the progress, never from the last frame's result, so skipped frames cause no drift.
 * Blink keeps the start visibility only to put it back in stop. FadeIn and FadeOut reuse FadeTo
 * and choose their end opacity at start, from the action they may be linked to through reverse.
 */
#include "tern/action/ActionIntervalAppearance.h"

#include <cmath>
#include <new>
#include <utility>

#include "tern/base/Create.h"
#include "tern/base/Log.h"
#include "tern/base/Macros.h"
#include "tern/scene/Node.h"

namespace tern {

namespace {

// The low 8 bits of the value truncated toward zero. Eased progress can push the value outside
// 0..255 (it wraps); a value beyond the int range, or not a number, gives 0.
uint8_t lowByte(float value) {
    // Written as a negated less-than so that NaN, for which the comparison is false, also leaves
    // here; converting such a value to int would be undefined behaviour.
    if (!(std::fabs(value) < 2147483648.0f)) return 0;
    // The mask keeps the low byte: 300 becomes 44 and -10 becomes 246.
    return static_cast<uint8_t>(static_cast<int>(value) & 0xff);
}

// The fade value between two bytes at progress t.
uint8_t fade(uint8_t from, uint8_t to, float t) { return lowByte(float(from) + float(int(to) - int(from)) * t); }

}  // namespace

// Blink

Blink* Blink::create(float duration, int blinks) {
    return createWith<Blink>([&](Blink* a) { return a->initWithDuration(duration, blinks); });
}

bool Blink::initWithDuration(float duration, int blinks) {
    TN_ASSERT(blinks >= 0, "blinks should be >= 0");
    if (!ActionInterval::initWithDuration(duration)) return false;
    _times = blinks;
    return true;
}

Blink* Blink::clone() const { return Blink::create(_duration, _times); }

Blink* Blink::reverse() const { return Blink::create(_duration, _times); }

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _visibleAtStart = target->isVisible();
}

void Blink::stop() {
    if (_target) _target->setVisible(_visibleAtStart);
    ActionInterval::stop();
}

void Blink::update(float time) {
    // When the action runs on its own clock, the last step arrives with isDone already true, so
    // the final update changes nothing and stop settles the visibility.
    if (_target == nullptr || isDone()) return;
    // With 0 blinks the slice is infinite: fmod gives t, which is never above it, so hidden.
    const float slice = 1.0f / float(_times);
    // With 4 blinks the slice is 0.25: progress 0.3 leaves 0.05, below the half of 0.125, so the
    // node is hidden; 0.45 leaves 0.2 and shows it.
    const float m = std::fmod(time, slice);
    _target->setVisible(m > slice / 2);
}

// FadeTo

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
    return createWith<FadeTo>([&](FadeTo* a) { return a->initWithDuration(duration, opacity); });
}

bool FadeTo::initWithDuration(float duration, uint8_t opacity) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _toOpacity = opacity;
    return true;
}

FadeTo* FadeTo::clone() const { return FadeTo::create(_duration, _toOpacity); }

// The parameters hold no opacity to return to; it is known only once a start has read it. FadeIn
// and FadeOut override this with a linked action.
FadeTo* FadeTo::reverse() const {
    TN_ASSERT(false, "reverse() not supported in FadeTo");
    return nullptr;
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) {
        // The flag tells a linked FadeIn or FadeOut that _fromOpacity was read from a node and is
        // not just the initial 0.
        _fromOpacity = target->getOpacity();
        _hasFromOpacity = true;
    }
}

void FadeTo::update(float time) {
    if (_target) _target->setOpacity(fade(_fromOpacity, _toOpacity, time));
}

// FadeIn, FadeOut

FadeIn* FadeIn::create(float d) {
    return createWith<FadeIn>([&](FadeIn* a) { return a->initWithDuration(d, 255); });
}

void FadeIn::setReverseAction(FadeTo* ac) { _reverseAction = ac; }

FadeIn::~FadeIn() = default;

FadeIn* FadeIn::clone() const { return FadeIn::create(_duration); }

// The new action links back to this one and reads its _fromOpacity only when it starts, so reverse
// may be called before this fade has run, as when a sequence is built from a fade and its reverse.
// The cast is needed because setReverseAction takes a non-const pointer to retain.
FadeTo* FadeIn::reverse() const {
    FadeOut* action = FadeOut::create(_duration);
    action->setReverseAction(const_cast<FadeIn*>(this));
    return action;
}

// The end opacity is worked out at each start, since the linked action may have run again in
// between: if it last began at 180, this fade ends at 180.
void FadeIn::startWithTarget(Node* target) {
    // A link to an action that never read a target has no opacity to return to: the plain fade.
    _toOpacity = (_reverseAction && _reverseAction->_hasFromOpacity) ? _reverseAction->_fromOpacity : 255;
    FadeTo::startWithTarget(target);
}

FadeOut* FadeOut::create(float d) {
    return createWith<FadeOut>([&](FadeOut* a) { return a->initWithDuration(d, 0); });
}

void FadeOut::setReverseAction(FadeTo* ac) { _reverseAction = ac; }

FadeOut::~FadeOut() = default;

FadeOut* FadeOut::clone() const { return FadeOut::create(_duration); }

FadeTo* FadeOut::reverse() const {
    FadeIn* action = FadeIn::create(_duration);
    action->setReverseAction(const_cast<FadeOut*>(this));
    return action;
}

void FadeOut::startWithTarget(Node* target) {
    // Mirrors FadeIn: a linked fade that began at opacity 40 makes this one end at 40; without a
    // usable link it ends at 0.
    _toOpacity = (_reverseAction && _reverseAction->_hasFromOpacity) ? _reverseAction->_fromOpacity : 0;
    FadeTo::startWithTarget(target);
}

// TintTo

TintTo* TintTo::create(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    return createWith<TintTo>([&](TintTo* a) { return a->initWithDuration(duration, red, green, blue); });
}

TintTo* TintTo::create(float duration, const Color3B& color) { return create(duration, color.r, color.g, color.b); }

bool TintTo::initWithDuration(float duration, uint8_t red, uint8_t green, uint8_t blue) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _to = Color3B(red, green, blue);
    return true;
}

TintTo* TintTo::clone() const { return TintTo::create(_duration, _to.r, _to.g, _to.b); }

// As with FadeTo, the parameters do not tell which colour to return to; TintBy can be reversed
// because it stores a difference.
TintTo* TintTo::reverse() const {
    TN_ASSERT(false, "reverse() not supported in TintTo");
    return nullptr;
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target) _from = target->getColor();
}

void TintTo::update(float time) {
    if (_target == nullptr) return;
    _target->setColor(Color3B(fade(_from.r, _to.r, time), fade(_from.g, _to.g, time), fade(_from.b, _to.b, time)));
}

// TintBy

TintBy* TintBy::create(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    return createWith<TintBy>(
        [&](TintBy* a) { return a->initWithDuration(duration, deltaRed, deltaGreen, deltaBlue); });
}

bool TintBy::initWithDuration(float duration, int16_t deltaRed, int16_t deltaGreen, int16_t deltaBlue) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _deltaR = deltaRed;
    _deltaG = deltaGreen;
    _deltaB = deltaBlue;
    return true;
}

TintBy* TintBy::clone() const { return TintBy::create(_duration, _deltaR, _deltaG, _deltaB); }

// Negated amounts undo the tint even across a wrap: +100 on a red of 200 gives 44, and -100 on 44
// gives -56, which wraps back to 200.
TintBy* TintBy::reverse() const {
    return TintBy::create(_duration, int16_t(-_deltaR), int16_t(-_deltaG), int16_t(-_deltaB));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target == nullptr) return;
    const Color3B& color = target->getColor();
    _fromR = color.r;
    _fromG = color.g;
    _fromB = color.b;
}

void TintBy::update(float time) {
    if (_target == nullptr) return;
    _target->setColor(Color3B(lowByte(float(_fromR) + float(_deltaR) * time),
                              lowByte(float(_fromG) + float(_deltaG) * time),
                              lowByte(float(_fromB) + float(_deltaB) * time)));
}

// ActionFloat

ActionFloat* ActionFloat::create(float duration, float from, float to, ActionFloatCallback callback) {
    return createWith<ActionFloat>([&](ActionFloat* a) { return a->initWithDuration(duration, from, to, callback); });
}

bool ActionFloat::initWithDuration(float duration, float from, float to, ActionFloatCallback callback) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    _from = from;
    _to = to;
    _callback = std::move(callback);
    return true;
}

ActionFloat* ActionFloat::clone() const { return ActionFloat::create(_duration, _from, _to, _callback); }

ActionFloat* ActionFloat::reverse() const { return ActionFloat::create(_duration, _to, _from, _callback); }

void ActionFloat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    _delta = _to - _from;
}

void ActionFloat::update(float delta) {
    // Counts back from the end value, so that progress 1 gives exactly _to. From 10 to 20 at
    // progress 0.25 it passes 20 - 10 * 0.75 = 12.5.
    if (_callback) _callback(_to - _delta * (1 - delta));
}

}  // namespace tern
