#pragma once
// Focus navigation without a focus tree: every focusable button on stage is registered here, and
// each gamepad (by name) owns at most one preselected button. A move looks for the nearest button
// in its direction from the gamepad's current one, such that every reachable button can be reached
// from every other by the arrow keys; a press clicks the gamepad's preselected button.
// Buttons that a click could not reach (hidden, disabled, under an overlay) are passed over.
// Input reaches it only through ButtonHelper. Main thread only.
#include <string>
#include <vector>

#include "game/widgets/QVGamepadArea.h"
#include "tern/base/Map.h"
#include "tern/base/Vector.h"
#include "tern/math/Vec2.h"

class CurrentMatch;

class ButtonContainer : public tern::Ref {
public:
    // Created enabled and empty on first use; never destroyed.
    static ButtonContainer* sharedInstance();

    bool isEnabled() const { return _enabled; }
    // A change of state clears every gamepad's preselection.
    void enable(bool on);
    // Registers a focusable button once; anything that is not a widget is ignored, a widget that
    // is not a QVGamepadArea is a programming error.
    void addButton(tern::Ref* object);
    // Unregisters the button and drops every gamepad's preselection of it.
    void removeButton(tern::Ref* object);
    GamepadWidget* getPreselectedButton(const std::string& gamepadName) const;
    // The button must not be null.
    void setPreselectedButton(const std::string& gamepadName, GamepadWidget* button);
    void removePreselectedButton(const std::string& gamepadName);
    // Removes the gamepad's marker and entry.
    void unselectPreselectedButton(const std::string& gamepadName);
    // Moves the gamepad's preselection, marker and all, onto the button (not null): a screen that
    // opens with its first choice focused.
    void focusButton(const std::string& gamepadName, GamepadWidget* button);
    // One step in the direction (dx, dy: -1, 0 or +1; +1 is right or up), wrapping once around the
    // window when no button lies on that side; the first move of a gamepad (or one from a button no
    // longer reachable) lands on the button nearest to the window centre, even one right at the
    // centre. Nothing while disabled.
    void preselectButton(const std::string& gamepadName, int dx, int dy);
    // The reachable registered button nearest ahead of the origin within 45 degrees of the
    // direction, counting the distance along it plus the distance across; with none there, the
    // nearest (straight-line) on that side of the origin. For (0, 0) the nearest more than 1 point
    // away. Null when none scores within 1,000,000 points.
    GamepadWidget* getButtonByDirection(const tern::Vec2& origin, int dx, int dy) const;
    // The nearest reachable registered button at any distance (within 1,000,000 points), or null.
    GamepadWidget* getNearestButton(const tern::Vec2& origin) const;
    // Whether a click could reach the button: it and its ancestors shown and enabled, and no
    // overlay's sheet (SwallowColorLayer) drawn over it.
    static bool isReachable(GamepadWidget* button);
    // Drops every preselection of a button that is no longer reachable (an overlay came over it).
    void unselectUnreachableButtons();
    // The press is made by (and credited to) that gamepad; a preselected button that is no
    // longer reachable is unselected instead.
    void pressPreselectedButton(const std::string& gamepadName);
    void printDesc() const;

    const tern::Vector<GamepadWidget*>& getRegisteredButtons() const { return _registeredButtons; }

    // The match whose players' colours the focus frames show (not owned; it outlives the registry's
    // use of it), or null: every frame is white. The application hands it at start-up.
    void setMatch(const CurrentMatch* match) { _match = match; }
    const CurrentMatch* getMatch() const { return _match; }

    // Set by ButtonHelper::setKeyboardEvent; nothing reads it.
    bool keyboardEvent = false;

private:
    ButtonContainer();

    tern::Map<std::string, GamepadWidget*> _preselectedButtons;
    bool _enabled = true;
    tern::Vector<GamepadWidget*> _registeredButtons;
    const CurrentMatch* _match = nullptr;
};
