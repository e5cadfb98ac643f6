package android.content.res;

import java.io.IOException;
import java.io.InputStream;

/** Compile-time stand-in: only what the game's activity uses. */
public class AssetManager {
  public String[] list(String path) throws IOException {
    return new String[0];
  }

  public InputStream open(String fileName) throws IOException {
    throw new IOException(fileName);
  }
}
