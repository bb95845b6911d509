// The chipset routines of dravo_flash. Each takes the argument list that main hands on (program name first),
// parses it again with its own options, and returns 0 for a successful download, else non-zero.
#pragma once

int ag3335_upgrade(int argc, char** argv);
int ag3352_upgrade(int argc, char** argv);
int hd8xx0_upgrade(int argc, char** argv);
int GNSS_MODULE_EVB_Upgrade(int argc, char** argv);
int hx5t_entry(int argc, char** argv);
// Chooses between upgrade_entry (-t UPG) and download_entry (-t DL).
int kt5030_entry(int argc, char** argv);
int upgrade_entry(int argc, char** argv);
int download_entry(int argc, char** argv);
int sta8100_upgrade(int argc, char** argv);
int sta9100_upgrade(int argc, char** argv);
int sta8089_upgrade(int argc, char** argv);
