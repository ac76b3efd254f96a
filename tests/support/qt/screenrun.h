#pragma once

// A test that needs a screen of a given size on the offscreen platform: a
// program has one platform, so the test runs again in a process of its own,
// this program started with the screen in its configuration.
//
//     if (!onOffscreenScreen(1024, 768)) return;
//
// True when this process has that screen and the test goes on here; false
// when the test has already run in the process that has it, and what that
// run found is reported as this test's result.
bool onOffscreenScreen(int width, int height);
