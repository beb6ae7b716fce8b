// The pilot the attract mode's demos are flown by, for make_demo: it flies
// the game in hand frame by frame as a player showing the game off would,
// playing the next frames ahead in a child process where a hit or a rescue
// is at stake.
#pragma once

#include "platform/input.h"

// Sets the pilot's manner and starts its first life: with `let_seize` it
// holds its fire after an opening burst and stays by the landers going for
// humanoids until one is seized in view and shot free; with `leave_pods` it
// never shoots a pod. Called by make_demo before the first frame.
void demo_pilot_start(bool let_seize, bool leave_pods);

// Forgets the last life's target and opening: a new ship at a level
// (re)start. Called by make_demo when a level starts again.
void pilot_new_life();

// This frame's actions. Called by make_demo for every frame, before the
// frame is played.
ActionBits demo_pilot_actions();
