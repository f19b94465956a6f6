public class Suppressed {
    static class Res implements AutoCloseable {
        public void close() throws Exception { throw new IllegalStateException("close failed"); }
    }
    static void load() throws Exception {
        try (Res r = new Res()) {
            throw new java.io.IOException("disk read");
        }
    }
    static void run() {
        try { load(); } catch (Exception e) { throw new RuntimeException("load failed", e); }
    }
    public static void main(String[] a) { run(); }
}
