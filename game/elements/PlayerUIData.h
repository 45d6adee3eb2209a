#pragma once
// What the match layer keeps per local player's element for the heads-up display and for its
// requests to the host. Created with every moveable element.
#include "tern/base/Ref.h"

class PlayerUIData : public tern::Ref {
public:
    static PlayerUIData* create();

    // Set while the player holds fire; weapon-direction changes go to the host only then.
    bool _isFiring = false;
    // Raised by the tank ammunition the player collects.
    int _vehicleAmmo = -1;
    // Last values shown, so that the display changes only when they do.
    int _lastReportedAmmo = -1;
    int _lastReportedHp = -1;
    // The joystick request last sent; a new one goes out only when either differs, or when the
    // host has stopped or started the element otherwise since its answer came.
    float _lastRequestedAngle = -1.0f;
    float _lastRequestedSpeed = -1.0f;
    // From the request until a move command for the element is applied that answers it: one with
    // its number, or one with none (a move of the host's own, or a host that numbers nothing).
    bool _awaitingMove = false;
    int _moveRequestNumber = 0;
    // The awaited request's first sending and next resend (the match layer's clock; -1: none
    // tracked), and how often it was sent again.
    float _moveSentAt = -1.0f;
    float _moveResendAt = 0.0f;
    int _moveResends = 0;
};
