// Marks what the program exports of its FusionEngine client, under the client's published names; everything
// else of the program stays hidden.
#pragma once

#define FUSION_EXPORT __attribute__((visibility("default")))
