// What the program gives the display modules it loads. Every symbol of ours is hidden
// (the build's default); the few procedures of the platform that a module calls are
// marked with this, and the program exports them and nothing else
// (frame/display_module_host.list), so that its dynamic symbol table stays small.
#pragma once

#define PLX_FOR_MODULES __attribute__((visibility("default")))
