package com.trapworlds.game;

import android.content.res.AssetManager;
import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * Copies the game's assets out of the package into the app's files, once per version: the game reads
 * its scenes, maps, sprites and sounds as plain files. A copy is made aside and renamed into place
 * whole, so a start that is cut off half-way never leaves half of the assets behind.
 */
final class AssetUnpacker {
  private AssetUnpacker() {}

  /** The folder holding this version's assets, unpacked now if they were not yet. */
  static File unpack(AssetManager from, File filesDir, int version) throws IOException {
    File target = new File(filesDir, "assets-" + version);
    if (target.isDirectory()) return target;
    File aside = new File(filesDir, "assets-" + version + ".partial");
    deleteAll(aside);
    copyFolder(from, "", aside);
    if (!aside.renameTo(target)) throw new IOException("cannot move " + aside + " to " + target);
    // Older versions' assets are left over: only this version's are kept.
    File[] all = filesDir.listFiles();
    if (all != null) {
      for (File f : all) {
        if (f.getName().startsWith("assets-") && !f.equals(target)) deleteAll(f);
      }
    }
    return target;
  }

  private static void copyFolder(AssetManager from, String path, File to) throws IOException {
    String[] names = from.list(path);
    if (names == null || names.length == 0) {
      copyFile(from, path, to);
      return;
    }
    if (!to.isDirectory() && !to.mkdirs()) throw new IOException("cannot make " + to);
    for (String name : names) {
      copyFolder(from, path.isEmpty() ? name : path + "/" + name, new File(to, name));
    }
  }

  private static void copyFile(AssetManager from, String path, File to) throws IOException {
    try (InputStream in = from.open(path);
        OutputStream out = new FileOutputStream(to)) {
      byte[] buffer = new byte[64 * 1024];
      for (int n; (n = in.read(buffer)) > 0; ) out.write(buffer, 0, n);
    }
  }

  private static void deleteAll(File f) {
    File[] children = f.listFiles();
    if (children != null) {
      for (File c : children) deleteAll(c);
    }
    f.delete();
  }
}
